// The Nikon DSLR's captures: into the body's memory or onto the card, with the vendor events
// that announce them, and the memory picture's life until it is fetched.
#include <cstdio>
#include <tuple>

#include "sim/ptp/Codes.h"
#include "sim/ptp/NikonCodes.h"
#include "sim/ptp/NikonPersonality.h"

namespace ptpsim {
namespace {

constexpr std::uint64_t kExposureMicros = 200'000;

int jpegQuality(std::int64_t compression) {
  switch (compression % 4) {
    case 0: return 60;   // basic
    case 1: return 80;   // normal
    default: return 92;  // fine
  }
}

}  // namespace

void NikonPersonality::installCapture(OperationTable& operations) {
  operations[nikon::op::InitiateCaptureRecInMedia] = [this](const Request& request) {
    // p1: 0xFFFFFFFE focuses first, 0xFFFFFFFF does not; p2: 1 into memory, 0 onto the card.
    if (request.param(0) != 0xFFFFFFFE && request.param(0) != 0xFFFFFFFF) return Reply::error(rc::InvalidParameter);
    if (request.param(1) > 1) return Reply::error(rc::InvalidParameter);
    return startCapture(request.param(1) == 1);
  };
  operations[nikon::op::InitiateCaptureRecInSdram] = [this](const Request&) { return startCapture(true); };
  operations[nikon::op::AfCaptureSDRAM] = [this](const Request&) { return startCapture(true); };

  operations[nikon::op::DelImageSDRAM] = [this](const Request& request) {
    const std::uint32_t handle = request.param(0);
    if (handle == 0) {
      core_->objects().remove(nikon::kSdramHandle);
      core_->objects().remove(nikon::kSdramHandle + 1);
      return Reply::ok();
    }
    if (handle != nikon::kSdramHandle && handle != nikon::kSdramHandle + 1) return Reply::error(rc::InvalidObjectHandle);
    return core_->objects().remove(handle).empty() ? Reply::error(rc::InvalidObjectHandle) : Reply::ok();
  };

  // A picture in memory is gone once it has been fetched whole.
  Handler getObject = operations[op::GetObject];
  operations[op::GetObject] = [this, getObject](const Request& request) {
    Reply reply = getObject(request);
    const std::uint32_t handle = request.param(0);
    if (reply.code == rc::OK && (handle == nikon::kSdramHandle || handle == nikon::kSdramHandle + 1)) {
      core_->objects().remove(handle);
    }
    return reply;
  };
}

Reply NikonPersonality::startCapture(bool toMemory) {
  if (core_->busy() || pendingCapture_ || making_ || recording_) return Reply::error(rc::DeviceBusy);
  // The release is answered at once, as a real body answers it. A paced body is busy through its
  // exposure; without pacing the exposure takes no time. Either way the picture is made after
  // the answer, while the body stays ready (a real body processes a shot in its buffer while it
  // answers DeviceReady as ready).
  const std::uint64_t due = core_->paced() ? core_->now() + kExposureMicros : core_->now();
  pendingCapture_ = std::make_pair(due, toMemory);
  if (core_->paced()) {
    core_->busyUntil(due);
  } else {
    finishCapture();
  }
  return Reply::ok();
}

NikonPersonality::~NikonPersonality() {
  if (!maker_.joinable()) return;
  {
    std::lock_guard lock(core_->mutex());
    held_ = false;
  }
  made_.notify_all();
  maker_.join();
}

void NikonPersonality::settle() {
  std::unique_lock lock(core_->mutex());
  made_.wait(lock, [this] { return !making_ || held_; });
}

void NikonPersonality::holdPictures(bool held) {
  held_ = held;
  made_.notify_all();
}

NikonPersonality::Picture NikonPersonality::makePicture(const Shot& shot) {
  simbody::RgbImage image;
  pictureRenderer_.render(shot.scene, static_cast<int>(shot.width), static_cast<int>(shot.height), image);
  Picture picture;
  picture.width = shot.width;
  picture.height = shot.height;
  if (shot.compression != 4) pictureEncoder_.encode(image, jpegQuality(shot.compression), picture.jpeg);
  if (shot.compression >= 4) picture.raw = simbody::makeRawFile(image, shot.scene.model);
  return picture;
}

std::string NikonPersonality::nextName(const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "DSC_%04u.%s", fileNumber_ % 10000, extension);
  return name;
}

void NikonPersonality::finishCapture() {
  Shot shot;
  shot.toMemory = pendingCapture_->second;
  pendingCapture_.reset();
  std::tie(shot.width, shot.height) = pictureSize();
  shot.scene.model = core_->model();
  shot.scene.settings = settingsText();
  shot.scene.frameNumber = ++shots_;
  shot.scene.seconds = static_cast<double>(core_->now()) / 1e6;
  shot.scene.inFocus = true;
  shot.compression = core_->properties().integer(prop::CompressionSetting);
  shot.session = session_;
  // Only one picture is made at a time (a release meanwhile is answered DeviceBusy), so the last
  // maker has stored its picture and is ending.
  if (maker_.joinable()) maker_.join();
  making_ = true;
  maker_ = std::thread([this, shot] {
    Picture picture = makePicture(shot);
    std::unique_lock lock(core_->mutex());
    made_.wait(lock, [this] { return !held_; });
    storePicture(std::move(picture), shot);
    making_ = false;
    made_.notify_all();
  });
}

void NikonPersonality::storePicture(Picture picture, const Shot& shot) {
  // Unplugged meanwhile: a card picture stays on the card, memory is cleared and nobody hears of it.
  const bool announced = shot.session == session_;
  if (!announced && shot.toMemory) return;
  ++fileNumber_;
  struct Made {
    std::vector<std::uint8_t> bytes;
    std::uint16_t format;
    const char* extension;
  };
  std::vector<Made> made;
  if (!picture.jpeg.empty()) made.push_back({std::move(picture.jpeg), fmt::ExifJpeg, "JPG"});
  if (!picture.raw.empty()) made.push_back({std::move(picture.raw), fmt::UndefinedImage, "NEF"});
  std::uint32_t memoryHandle = nikon::kSdramHandle;
  for (Made& file : made) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(file.bytes));
    if (shot.toMemory) {
      StoredObject object;
      object.handle = memoryHandle++;
      object.format = file.format;
      object.name = nextName(file.extension);
      object.bytes = std::move(bytes);
      object.width = picture.width;
      object.height = picture.height;
      object.captureDate = core_->dateText();
      queue(nikon::ev::ObjectAddedInSDRAM, object.handle);
      core_->objects().put(std::move(object));
    } else {
      const std::uint32_t handle =
          core_->addToCard(nextName(file.extension), file.format, std::move(bytes), picture.width, picture.height);
      if (announced) queue(ev::ObjectAdded, handle);
    }
  }
  if (announced) queue(shot.toMemory ? nikon::ev::CaptureCompleteRecInSdram : ev::CaptureComplete, 0);
}

}  // namespace ptpsim
