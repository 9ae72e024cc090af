#include "Body.h"

#include <gphoto2/gphoto2-result.h>

#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Diagnostics.h"

namespace vnikon {

namespace {

// How often an idle body is asked for its events (new files from the body's own button, a cable
// pulled): often enough to notice, seldom enough not to load the body.
constexpr std::chrono::milliseconds idleCheck{250};
// While a file is expected: at once at first (a release's files follow it within milliseconds),
// then less often (a movie's file comes when the body has written it).
constexpr std::chrono::milliseconds watchingCheck{10};
constexpr std::chrono::milliseconds eagerWatchCheck{1};
constexpr std::chrono::milliseconds eagerWatch{100};

std::string lowerExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The property codes libgphoto2 names in its "property changed" events, and the capability
// each one is behind.
std::uint32_t capabilityOfProperty(unsigned property) {
  switch (property) {
    case 0x5001: return capBatteryLevel;
    case 0x5003: return capImageSize;
    case 0x5004: return capCompression;
    case 0x5005: return capWhiteBalance;
    case 0x500F: return capIsoSensitivity;
    case 0xD05D: return capAFArea;
    case 0xD061: return capAFMode;
    case 0xD1A2: return capLiveView;
    default: return 0;
  }
}

}  // namespace

Body::Body(std::uint32_t sourceId, BodyAddress address, Mailbox& mailbox, BodyListener& listener)
    : sourceId_(sourceId), address_(std::move(address)), mailbox_(mailbox), listener_(listener) {}

Body::~Body() { shutdown(); }

void Body::start() { worker_ = std::thread([this] { run(); }); }

bool Body::waitOpened() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return openDone_; });
  return opened_;
}

void Body::shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void Body::submit(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

bool Body::offers(const std::string& widget) const {
  return std::find(widgets_.begin(), widgets_.end(), widget) != widgets_.end();
}

void Body::openCamera() {
  const int result = session_.open(address_);
  bool opened = result == GP_OK;
  openResult_ = result;
  if (opened) {
    widgets_ = session_.widgetNames();
    // The body's own model name; the driver's name ("PTP/IP Camera") says nothing.
    WidgetValue model;
    name_ = session_.read("cameramodel", model) == GP_OK && !model.text.empty() ? model.text : address_.model;
  } else {
    openDiagnostic_ = session_.describe(result);
  }
  {
    std::lock_guard lock(mutex_);
    opened_ = opened;
    openDone_ = true;
  }
  wake_.notify_all();
}

void Body::run() {
  // A write to a connection the body dropped must fail, not end the program: the pipe signal
  // stays pending on this thread, which alone talks to the body.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  openCamera();
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      const auto now = std::chrono::steady_clock::now();
      const bool watching = watchFiles_ > 0 && now < watchUntil_;
      expecting_ = watching;
      const auto check = !watching ? idleCheck : now - watchStart_ < eagerWatch ? eagerWatchCheck : watchingCheck;
      wake_.wait_for(lock, check, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) break;
      if (!jobs_.empty()) {
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
    }
    if (job) {
      job(*this);
    } else if (session_.isOpen() && !gone_) {
      takeEvents(0);
    }
  }
  for (auto& [id, stored] : files_) {
    if (stored.held != nullptr) gp_file_unref(stored.held);
  }
  files_.clear();
  session_.close();
}

int Body::check(int result, const char* doing) {
  if (result >= GP_OK || gone_) return result;
  diagnose("%s failed on \"%s\": %s", doing, name_.c_str(), session_.describe(result).c_str());
  // Over the network a dropped connection reads as a plain error or a timeout, like a body that
  // refused: a body that does not answer a look at its events either is gone. Any failure of
  // that look says so.
  const bool lost = meansDisconnected(result) || (mayMeanDisconnected(result) && (probing_ || !answers()));
  if (lost && !gone_.exchange(true)) {
    diagnose("the camera \"%s\" on %s is gone (unplugged, switched off or no longer answering)", name_.c_str(),
             address_.port.c_str());
    deliver([this] { listener_.bodyGone(sourceId_); });
  }
  return result;
}

bool Body::answers() {
  probing_ = true;
  takeEvents(0);
  probing_ = false;
  return !gone_;
}

void Body::watchFor(std::chrono::milliseconds period, int files) {
  watchStart_ = std::chrono::steady_clock::now();
  watchUntil_ = watchStart_ + period;
  watchFiles_ = files;
  expecting_ = files > 0;
}

int Body::takeEvents(int waitMs, bool* captureComplete, int* failure) {
  int files = 0;
  // A body with a long queue of events is not allowed to hold the worker for ever.
  for (int events = 0; events < 64; ++events) {
    CameraEventType type = GP_EVENT_TIMEOUT;
    void* data = nullptr;
    const int result = check(gp_camera_wait_for_event(session_.camera(), waitMs, &type, &data, session_.context()),
                             "Waiting for the camera's events");
    if (result < GP_OK) {
      std::free(data);
      if (failure != nullptr) *failure = result;
      return files;
    }
    bool more = true;
    switch (type) {
      case GP_EVENT_FILE_ADDED:
        announce(*static_cast<CameraFilePath*>(data));
        ++files;
        break;
      case GP_EVENT_CAPTURE_COMPLETE:
        if (captureComplete != nullptr) *captureComplete = true;
        break;
      case GP_EVENT_UNKNOWN:
        if (data != nullptr) noteProperty(static_cast<const char*>(data));
        break;
      case GP_EVENT_TIMEOUT:
        more = false;
        break;
      default:
        break;
    }
    std::free(data);
    if (!more) break;
    waitMs = 0;
  }
  if (files > 0) watchFiles_ = std::max(0, watchFiles_ - files);
  if (watchFiles_ == 0) expecting_ = false;
  return files;
}

void Body::noteProperty(const char* text) {
  unsigned property = 0;
  if (std::sscanf(text, "PTP Property %x changed", &property) != 1) return;
  if (const std::uint32_t capability = capabilityOfProperty(property); capability != 0) {
    deliver([this, capability] { listener_.propertyChanged(sourceId_, capability); });
  }
}

int Body::holdWhole(StoredFile& stored) {
  CameraFile* file = nullptr;
  int result = gp_file_new(&file);
  if (result != GP_OK) return result;
  result = check(gp_camera_file_get(session_.camera(), stored.folder.c_str(), stored.name.c_str(), GP_FILE_TYPE_NORMAL,
                                    file, session_.context()),
                 "Reading a file");
  if (result != GP_OK) {
    gp_file_unref(file);
    return result;
  }
  const char* bytes = nullptr;
  unsigned long size = 0;
  gp_file_get_data_and_size(file, &bytes, &size);
  stored.held = file;
  stored.size = size;
  return GP_OK;
}

void Body::announce(const CameraFilePath& path) {
  StoredFile stored{path.folder, path.name, 0, nullptr};
  NewFile file;
  file.name = path.name;
  const std::string extension = lowerExtension(file.name);
  if (extension == "mov" || extension == "mp4" || extension == "avi") {
    file.dataKind = dataKindVideo;
  } else {
    file.fileDataType = extension == "jpg" || extension == "jpeg" ? std::uint32_t{fileTypeJpeg}
                        : extension == "nef" || extension == "nrw" ? std::uint32_t{fileTypeNef}
                        : extension == "tif" || extension == "tiff" ? std::uint32_t{fileTypeTiff}
                                                                     : std::uint32_t{0x100};
  }
  // A shot kept in the camera's memory (not on a card) is read out by libgphoto2 the moment it
  // announces it and held there under the folder "/"; it can only be had whole, from that copy.
  file.inCameraMemory = stored.folder == "/";
  if (file.inCameraMemory) {
    if (holdWhole(stored) != GP_OK) return;
  } else {
    CameraFileInfo info{};
    if (check(gp_camera_file_get_info(session_.camera(), stored.folder.c_str(), stored.name.c_str(), &info,
                                      session_.context()),
              "Reading a file's description") == GP_OK &&
        (info.file.fields & GP_FILE_INFO_SIZE) != 0) {
      stored.size = info.file.size;
    } else if (holdWhole(stored) != GP_OK) {
      return;
    }
  }
  file.size = stored.size;
  file.itemId = nextItemId_++;
  files_[file.itemId] = stored;
  deliver([this, file] { listener_.fileAdded(sourceId_, file); });
}

Body::StoredFile* Body::file(std::uint32_t itemId) {
  const auto found = files_.find(itemId);
  return found == files_.end() ? nullptr : &found->second;
}

void Body::readAhead(std::uint32_t itemId, std::uint64_t offset, std::size_t length) {
  readAhead_.reset();
  StoredFile* stored = file(itemId);
  if (stored == nullptr || offset >= stored->size || gone_) return;
  ReadAhead ahead{itemId, offset, {}};
  if (readPiece(itemId, offset, length, ahead.bytes) == GP_OK) readAhead_ = std::move(ahead);
}

int Body::readPiece(std::uint32_t itemId, std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& out) {
  StoredFile* stored = file(itemId);
  if (stored == nullptr) return GP_ERROR_FILE_NOT_FOUND;
  if (readAhead_ && readAhead_->itemId == itemId && readAhead_->offset == offset &&
      readAhead_->bytes.size() == std::min<std::uint64_t>(length, stored->size - offset)) {
    out = std::move(readAhead_->bytes);
    readAhead_.reset();
    return GP_OK;
  }
  if (offset >= stored->size) {
    out.clear();
    return GP_OK;
  }
  length = static_cast<std::size_t>(std::min<std::uint64_t>(length, stored->size - offset));
  if (stored->held == nullptr) {
    out.resize(length);
    std::uint64_t read = length;
    const int result = gp_camera_file_read(session_.camera(), stored->folder.c_str(), stored->name.c_str(),
                                           GP_FILE_TYPE_NORMAL, offset, reinterpret_cast<char*>(out.data()), &read,
                                           session_.context());
    if (result == GP_OK && read == length) return GP_OK;
    // A driver or body without partial reads: the whole file, once, then pieces of it.
    if (meansDisconnected(result) || result == GP_ERROR_TIMEOUT) return check(result, "Reading a file");
    if (const int whole = holdWhole(*stored); whole != GP_OK) return whole;
    if (offset >= stored->size) {
      out.clear();
      return GP_OK;
    }
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, stored->size - offset));
  }
  const char* bytes = nullptr;
  unsigned long size = 0;
  gp_file_get_data_and_size(stored->held, &bytes, &size);
  if (offset + length > size) return GP_ERROR_CORRUPTED_DATA;
  out.assign(bytes + offset, bytes + offset + length);
  return GP_OK;
}

int Body::removeFile(std::uint32_t itemId) {
  StoredFile* stored = file(itemId);
  if (stored == nullptr) return GP_ERROR_FILE_NOT_FOUND;
  int result = GP_OK;
  if (stored->folder != "/") {
    result = check(gp_camera_file_delete(session_.camera(), stored->folder.c_str(), stored->name.c_str(),
                                         session_.context()),
                   "Deleting a file on the camera");
  }
  if (result == GP_OK) {
    if (stored->held != nullptr) gp_file_unref(stored->held);
    files_.erase(itemId);
    if (readAhead_ && readAhead_->itemId == itemId) readAhead_.reset();
  }
  return result;
}

}  // namespace vnikon
