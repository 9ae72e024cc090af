// The core's session, generic operations and records.
#include "sim/ptp/Core.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sim/ptp/Wire.h"

namespace ptpsim {
namespace {

// Judges by the name alone, never by the contents. Upper-casing makes "a.jpg" and "A.JPG" equal,
// and the unsigned char parameter keeps bytes above 127 from reaching toupper as negative values.
std::uint16_t formatOfName(const std::string& name) {
  std::string extension = std::filesystem::path(name).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::toupper(c); });
  if (extension == ".JPG" || extension == ".JPEG") return fmt::ExifJpeg;
  if (extension == ".MOV") return fmt::QuickTime;
  if (extension == ".NEF" || extension == ".CR2" || extension == ".CR3") return fmt::UndefinedImage;
  return fmt::Undefined;
}

}  // namespace

Core::Core(std::unique_ptr<Personality> personality, Options options, const simbody::Clock& clock)
    : personality_(std::move(personality)), options_(std::move(options)), clock_(clock), random_(options_.seed) {
  // Held during setup because the personality may run threads of its own that reach the core.
  std::lock_guard lock(mutex_);
  installGeneric(operations_);
  // Runs after the generic handlers so that a personality can replace one by assigning the same
  // code. It must also run before loadCardFolder(), which needs the storage and folder that
  // install() sets through setCard().
  personality_->install(*this, operations_);
  loadCardFolder();
}

// The personality goes first: work it does on threads of its own may still reach the core.
Core::~Core() { personality_.reset(); }

// Takes no lock itself; the caller must already hold mutex().
void Core::postEvent(std::uint16_t code, std::vector<std::uint32_t> params) {
  events_.push_back(PendingEvent{code, std::move(params)});
}

std::vector<PendingEvent> Core::takeEvents() {
  // Moves the parameters out instead of copying them. The queue then holds only emptied entries,
  // so it is cleared, and each event is handed out once, in posting order.
  std::vector<PendingEvent> events(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
  events_.clear();
  return events;
}

void Core::setCard(std::uint32_t storageId, std::uint32_t pictureFolder) {
  // Storage 0 means no card has been set, and loadCardFolder() then loads nothing.
  cardStorage_ = storageId;
  pictureFolder_ = pictureFolder;
}

// Stores the object in memory in any case and returns its handle. The copy on disk needs both a
// card folder and bytes. The caller must hold the lock.
std::uint32_t Core::addToCard(const std::string& name, std::uint16_t format, Bytes bytes, std::uint32_t width,
                              std::uint32_t height) {
  if (!options_.cardFolder.empty() && bytes) {
    // A file the card folder already has keeps its bytes there; the body's copy still counts.
    const std::filesystem::path path = std::filesystem::path(options_.cardFolder) / name;
    // This check also keeps loadCardFolder() from writing back the files it has just read.
    if (!std::filesystem::exists(path)) {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    }
  }
  StoredObject object;
  object.storageId = cardStorage_;
  object.format = format;
  object.parent = pictureFolder_;
  object.name = name;
  // The pointer is given away here, so the write to disk has to come first.
  object.bytes = std::move(bytes);
  object.width = width;
  object.height = height;
  // Taken from the body clock, so files loaded from the folder carry the time of loading, not
  // their own date.
  object.captureDate = dateText();
  return objects_.addFile(std::move(object));
}

void Core::loadCardFolder() {
  if (options_.cardFolder.empty() || cardStorage_ == 0) return;
  std::error_code error;
  // With the error code, a folder that cannot be created does not throw here, and if it cannot be
  // opened the loop below sees no entries.
  std::filesystem::create_directories(options_.cardFolder, error);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(options_.cardFolder, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting by path makes the objects enter the store in the same
  // order on each run with the same files.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::string name = path.filename().string();
    // The pictures are not decoded, so width and height are passed as 0.
    addToCard(name, formatOfName(name), std::move(bytes), 0, 0);
  }
}

// The day is fixed and only the time moves, wrapping after 24 hours. A clock of 3,725,000,000
// microseconds is 3725 seconds and ends the text with T010205.
std::string Core::dateText() const {
  const std::uint64_t seconds = now() / 1'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "20260101T%02u%02u%02u", static_cast<unsigned>(seconds / 3600 % 24),
                static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
  return text;
}

void Core::tick() { personality_->tick(); }

void Core::connectionEnded() { endSession(); }

void Core::endSession() {
  // Makes a repeated end harmless: when the connection drops after CloseSession, the personality
  // is not told a second time.
  if (!sessionOpen_) return;
  sessionOpen_ = false;
  sessionId_ = 0;
  busyUntil_ = 0;
  // Events of the old session must not reach the next client. Objects, properties, faults and
  // records are kept.
  events_.clear();
  personality_->sessionEnded();
}

// The order of the checks decides the answer: an unknown operation first, then the missing
// session, then a fault, and only then the handler. A fault is therefore taken only by a request
// that would otherwise have run. The caller holds the lock.
Dispatched Core::dispatch(const Request& request) {
  // Lets the personality catch up with the clock before the handler looks at its state.
  tick();
  // Recorded before any check, so refused requests appear too. The response stays 0 until the end,
  // which is what a stalled or closed request leaves behind.
  records_.push_back(OperationRecord{request.code, request.params, now(), 0});
  Dispatched result;
  auto handler = operations_.find(request.code);
  if (handler == operations_.end()) {
    result.reply = Reply::error(rc::OperationNotSupported);
  } else if (!sessionOpen_ && request.code != op::GetDeviceInfo && request.code != op::OpenSession) {
    result.reply = Reply::error(rc::SessionNotOpen);
  } else if ((result.fault = faults_.take(request.code))) {
    if (result.fault->kind == Fault::Kind::respond) {
      result.reply = Reply::error(result.fault->response);
      // The error reply already carries the fault, so it is cleared and the server treats this as
      // an ordinary answer. The handler has not run.
      result.fault.reset();
    } else if (result.fault->kind == Fault::Kind::stall || result.fault->kind == Fault::Kind::closeConnection) {
      return result;  // nothing is done and nothing answered
    } else {
      // Other kinds of fault let the operation take full effect; the fault goes back with the
      // reply for the server to apply.
      result.reply = handler->second(request);
    }
  } else {
    result.reply = handler->second(request);
  }
  // Relies on the handler leaving records_ alone, so that the last entry is still this request's.
  records_.back().response = result.reply.code;
  return result;
}

std::vector<std::uint8_t> Core::deviceInfo() const {
  const DeviceDescription description = personality_->describe();
  std::vector<std::uint16_t> operations;
  // Read from the table itself, so the advertised operations are exactly those dispatch() can
  // find, including the personality's.
  for (const auto& [code, handler] : operations_) operations.push_back(code);
  // The fields have no tags, so a client finds them by position alone; the order of these writes
  // is the format.
  DataWriter writer;
  writer.u16(100);  // PTP 1.00
  writer.u32(description.vendorExtensionId);
  writer.u16(description.vendorExtensionVersion);
  writer.string(description.vendorExtensionDesc);
  writer.u16(description.functionalMode);
  writer.u16Array(operations);
  writer.u16Array(description.events);
  // The personality decides which of the table's properties are listed, so the list may differ
  // from what the table holds.
  writer.u16Array(personality_->listedProperties(properties_.codes()));
  writer.u16Array(description.captureFormats);
  writer.u16Array(description.imageFormats);
  writer.string(description.manufacturer);
  writer.string(options_.model);
  writer.string(description.deviceVersion);
  writer.string(options_.serial);
  return writer.take();
}

void Core::installGeneric(OperationTable& operations) {
  operations[op::GetDeviceInfo] = [this](const Request&) { return Reply::withData(deviceInfo()); };

  operations[op::OpenSession] = [this](const Request& request) {
    // Tested before the open session, so an id of zero gives InvalidParameter even while a session
    // is open.
    if (request.param(0) == 0) return Reply::error(rc::InvalidParameter);
    if (sessionOpen_) return Reply::error(rc::SessionAlreadyOpen);
    sessionOpen_ = true;
    sessionId_ = request.param(0);
    personality_->sessionOpened();
    return Reply::ok();
  };

  operations[op::CloseSession] = [this](const Request&) {
    endSession();
    return Reply::ok();
  };

  operations[op::GetStorageIDs] = [this](const Request&) {
    std::vector<std::uint32_t> ids;
    for (const Storage& storage : objects_.storages()) ids.push_back(storage.id);
    DataWriter writer;
    writer.u32Array(ids);
    return Reply::withData(writer.take());
  };

  operations[op::GetStorageInfo] = [this](const Request& request) {
    auto info = objects_.encodeStorageInfo(request.param(0));
    return info ? Reply::withData(std::move(*info)) : Reply::error(rc::InvalidStorageID);
  };

  // The storage and parent checks GetNumObjects and GetObjectHandles share.
  auto selection = [this](const Request& request, std::vector<std::uint32_t>& handles) -> std::uint16_t {
    const std::uint32_t storage = request.param(0);
    const std::uint32_t parent = request.param(2);
    // The storage is checked before the parent, so a request wrong in both gets InvalidStorageID.
    if (storage != kAllStorages && !objects_.hasStorage(storage)) return rc::InvalidStorageID;
    // Zero and kRootParent name no folder, so they skip the lookup and are passed on to the store
    // as they are.
    if (parent != 0 && parent != kRootParent) {
      const StoredObject* folder = objects_.find(parent);
      if (!folder || !folder->folder()) return rc::InvalidParentObject;
    }
    handles = objects_.handles(storage, static_cast<std::uint16_t>(request.param(1)), parent);
    return rc::OK;
  };

  // Captured by value because the local lambda is gone once installGeneric() returns, while the
  // handlers live on in the table.
  operations[op::GetNumObjects] = [selection](const Request& request) {
    std::vector<std::uint32_t> handles;
    const std::uint16_t code = selection(request, handles);
    return code == rc::OK ? Reply::ok({static_cast<std::uint32_t>(handles.size())}) : Reply::error(code);
  };

  operations[op::GetObjectHandles] = [selection](const Request& request) {
    std::vector<std::uint32_t> handles;
    const std::uint16_t code = selection(request, handles);
    if (code != rc::OK) return Reply::error(code);
    DataWriter writer;
    writer.u32Array(handles);
    return Reply::withData(writer.take());
  };

  operations[op::GetObjectInfo] = [this](const Request& request) {
    const StoredObject* object = objects_.find(request.param(0));
    return object ? Reply::withData(objects_.encodeObjectInfo(*object)) : Reply::error(rc::InvalidObjectHandle);
  };

  operations[op::GetObject] = [this](const Request& request) {
    const StoredObject* object = objects_.find(request.param(0));
    if (!object || object->folder()) return Reply::error(rc::InvalidObjectHandle);
    return Reply::withBytes(object->bytes, 0, object->bytes->size());
  };

  operations[op::GetPartialObject] = [this](const Request& request) {
    const StoredObject* object = objects_.find(request.param(0));
    if (!object || object->folder()) return Reply::error(rc::InvalidObjectHandle);
    const std::uint64_t offset = request.param(1);
    const std::uint64_t size = object->size();
    // A read that starts at or past the end is refused, as real bodies do.
    if (offset >= size) return Reply::error(rc::InvalidParameter);
    // The check above keeps the subtraction from wrapping. For 1000 bytes, an offset of 900 and a
    // request for 500, the length is 100, which is also returned as a parameter so the client
    // learns of the short read.
    const std::uint64_t length = std::min<std::uint64_t>(request.param(2), size - offset);
    return Reply::withBytes(object->bytes, static_cast<std::size_t>(offset), static_cast<std::size_t>(length),
                            {static_cast<std::uint32_t>(length)});
  };

  operations[op::DeleteObject] = [this](const Request& request) {
    const std::uint32_t handle = request.param(0);
    const StoredObject* object = objects_.find(handle);
    if (!object) return Reply::error(rc::InvalidObjectHandle);
    // Only objects directly in the card's picture folder are mirrored on disk, so a file elsewhere
    // must not remove one of the same name.
    if (!options_.cardFolder.empty() && object->storageId == cardStorage_ && object->parent == pictureFolder_) {
      std::error_code error;
      // Needs object->name and so comes before the object leaves the store. A failed removal is
      // ignored and the object is deleted all the same.
      std::filesystem::remove(std::filesystem::path(options_.cardFolder) / object->name, error);
    }
    objects_.remove(handle);
    return Reply::ok();
  };

  operations[op::GetDevicePropDesc] = [this](const Request& request) {
    auto desc = properties_.describe(static_cast<std::uint16_t>(request.param(0)));
    return desc ? Reply::withData(std::move(*desc)) : Reply::error(rc::DevicePropNotSupported);
  };

  operations[op::GetDevicePropValue] = [this](const Request& request) {
    auto value = properties_.encodeValue(static_cast<std::uint16_t>(request.param(0)));
    return value ? Reply::withData(std::move(*value)) : Reply::error(rc::DevicePropNotSupported);
  };

  operations[op::SetDevicePropValue] = [this](const Request& request) {
    // A request without a data phase is refused here, before the property is looked up.
    if (!request.hasData) return Reply::error(rc::InvalidDevicePropFormat);
    // The table's response code is passed on as it is, so the checks on property and value are
    // left to the table.
    return Reply::error(properties_.setFromClient(static_cast<std::uint16_t>(request.param(0)), request.data));
  };
}

}  // namespace ptpsim
