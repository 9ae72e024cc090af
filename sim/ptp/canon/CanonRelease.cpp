// The Canon EOS body's shutter: the half press focuses, the full press exposes, and the
// pictures go onto the card or wait in the body's memory until the PC has read them.
#include <cstdio>
#include <cstring>

#include "sim/ptp/Codes.h"
#include "sim/ptp/Wire.h"
#include "sim/ptp/canon/CanonCodes.h"
#include "sim/ptp/canon/CanonPersonality.h"

namespace ptpsim {
namespace {

// A camera-like exposure and focusing time; none with the pacing off.
constexpr std::uint64_t kExposureMicros = 150'000;
constexpr std::uint64_t kFocusMicros = 200'000;

// RemoteReleaseOn's first parameter: 1 halfway, 2 or 3 fully.
constexpr std::uint32_t kHalfway = 1;

void writeName(DataWriter& writer, const std::string& name) {
  // A zero-terminated name padded to whole 32-bit words.
  std::vector<std::uint8_t> bytes(name.begin(), name.end());
  // Adding one word after the division leaves at least one zero: the 12 characters of IMG_0001.JPG
  // become 16 bytes, and a 13-character name also 16.
  bytes.resize((bytes.size() / 4 + 1) * 4, 0);
  writer.bytes(bytes.data(), bytes.size());
}

}  // namespace

void CanonPersonality::installRelease(OperationTable& operations) {
  operations[canon::op::RemoteReleaseOn] = [this](const Request& request) { return releaseOn(request); };
  operations[canon::op::RemoteReleaseOff] = [this](const Request& request) { return releaseOff(request); };
  operations[canon::op::TransferComplete] = [this](const Request& request) {
    const StoredObject* object = core_->objects().find(request.param(0));
    // Only pictures in the body's memory can be released this way; the handle of a file on the
    // card is refused, so the file stays.
    if (object == nullptr || object->storageId != 0) return Reply::error(rc::InvalidObjectHandle);
    core_->objects().remove(request.param(0));
    return Reply::ok();
  };
}

// Records the press and returns at once: focusing and exposure end later, in `tick`, and the
// client learns of them through the event list.
Reply CanonPersonality::releaseOn(const Request& request) {
  // The shutter answers only a client that took the body into remote mode.
  if (remoteMode_ == 0) return Reply::error(rc::GeneralError);
  const std::uint32_t mode = request.param(0);
  if (mode == 0 || mode > 3) return Reply::error(rc::InvalidParameter);
  // One exposure at a time: a second press would move the due time of the first, and its picture
  // would be lost.
  if (exposureDue_ || recording_) return Reply::error(rc::DeviceBusy);
  if (mode == kHalfway) {
    pressed_ = 1;
    // The second parameter 1 presses without focusing.
    if (request.param(1) == 0) focusNow();
    return Reply::ok();
  }
  pressed_ = 2;
  // With the pacing off the exposure is due immediately, yet the picture is still made by the next
  // `tick`. A full press does not focus; it takes the focus as it stands.
  exposureDue_ = core_->now() + (core_->paced() ? kExposureMicros : 0);
  return Reply::ok();
}

Reply CanonPersonality::releaseOff(const Request& request) {
  const std::uint32_t mode = request.param(0);
  if (mode == 0 || mode > 3) return Reply::error(rc::InvalidParameter);
  // Letting go of the full press falls back to halfway (2 becomes 1), while releasing halfway
  // clears everything. An exposure already due still takes place.
  pressed_ = mode == kHalfway ? 0 : std::min<std::uint32_t>(pressed_, 1);
  return Reply::ok();
}

// When paced, the focus is lost first and regained in `tick` 200 ms later, so a client can see
// both states in its event lists. Without pacing it is there at once.
void CanonPersonality::focusNow() {
  if (core_->paced()) {
    focused_ = false;
    focusingUntil_ = core_->now() + kFocusMicros;
  } else {
    focused_ = true;
  }
  focusInfoChanged_ = true;
}

std::string CanonPersonality::nextName(const char* extension) {
  char name[32];
  // The number wraps to stay at four digits: file 10000 is named IMG_0000 again.
  std::snprintf(name, sizeof name, "IMG_%04u.%s", static_cast<unsigned>(fileNumber_ % 10000), extension);
  return name;
}

// The size is the high nibble of a format byte. Sizes from 2 up share the smallest picture, and
// all three keep the 3:2 shape.
std::pair<int, int> CanonPersonality::pictureSize(std::uint32_t sizeNibble) const {
  switch (sizeNibble) {
    case 0:
      return {2400, 1600};
    case 1:
      return {1800, 1200};
    default:
      return {1200, 800};
  }
}

std::string CanonPersonality::settingsText() const {
  const PropertyTable& properties = core_->properties();
  char text[64];
  // The ISO value is shown as its property code in hexadecimal, not as a speed: the initial
  // settings read "ISO code 48  WB 0".
  std::snprintf(text, sizeof text, "ISO code %02X  WB %d", static_cast<unsigned>(properties.integer(canon::prop::ISOSpeed)),
                static_cast<int>(properties.integer(canon::prop::WhiteBalance)));
  return text;
}

// Makes one file for each used byte of ImageFormat. The settings are read only now, but they are
// those of the press, since `setPropertyEx` refuses to change them while an exposure is due.
void CanonPersonality::finishExposure() {
  exposureDue_.reset();
  // Counted once per shot, so the RAW and the JPEG of one exposure share their number.
  ++fileNumber_;
  const auto format = static_cast<std::uint32_t>(core_->properties().integer(canon::prop::ImageFormat));
  const bool onCard = core_->properties().integer(canon::prop::CaptureDestination) == canon::kToCard;
  // RAW first, as the body writes them.
  for (const std::uint32_t part : {format >> 8 & 0xFF, format & 0xFF}) {
    // A format with a single file has a zero byte: 0x1200 splits into 0x12 and 0.
    if (part == 0) continue;
    const bool raw = (part & 8) != 0;
    const auto [width, height] = pictureSize(part >> 4);
    simbody::RgbImage image;
    simbody::SceneState scene;
    scene.model = core_->model();
    scene.settings = settingsText();
    scene.frameNumber = fileNumber_;
    scene.seconds = static_cast<double>(core_->now()) / 1e6;
    scene.inFocus = focused_;
    core_->renderer().render(scene, width, height, image);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    if (raw) {
      *bytes = simbody::makeRawFile(image, core_->model());
    } else {
      // Compression 3 gets the finer quality: 0x13 is encoded at 92, 0x12 at 80.
      core_->encoder().encode(image, (part & 0xF) == 3 ? 92 : 80, *bytes);
    }
    const std::string name = nextName(raw ? "CR2" : "JPG");
    const std::uint16_t fileFormat = raw ? canon::kFormatRaw : fmt::ExifJpeg;
    std::uint32_t handle = 0;
    if (onCard) {
      handle = core_->addToCard(name, fileFormat, std::move(bytes), static_cast<std::uint32_t>(width),
                                static_cast<std::uint32_t>(height));
    } else {
      // No storage is named for a picture kept in memory; `TransferComplete` and `sessionEnded`
      // recognise such pictures by storage 0.
      StoredObject object;
      object.format = fileFormat;
      object.name = name;
      object.bytes = std::move(bytes);
      object.width = static_cast<std::uint32_t>(width);
      object.height = static_cast<std::uint32_t>(height);
      object.captureDate = core_->dateText();
      handle = core_->objects().addFile(std::move(object));
    }
    // Comes after the object is stored, because `announce` looks it up by its handle.
    announce(handle, onCard);
  }
  changed(canon::prop::AvailableShots);
}

void CanonPersonality::announce(std::uint32_t handle, bool onCard) {
  const StoredObject* object = core_->objects().find(handle);
  if (object == nullptr) return;
  DataWriter writer;
  if (onCard) {
    // object, storage, format (and padding), three words, size, parent, a word, name
    writer.u32(handle);
    writer.u32(object->storageId);
    writer.u16(object->format);
    writer.u16(0);
    writer.u32(0);
    writer.u32(0);
    writer.u32(static_cast<std::uint32_t>(object->size()));
    writer.u32(object->parent);
    writer.u32(0);
    writeName(writer, object->name);
    queueRecord(canon::record::ObjectAddedEx, writer.take());
  } else {
    // object, format (and padding), a word, size, a word, name
    writer.u32(handle);
    writer.u16(object->format);
    writer.u16(0);
    writer.u32(0);
    writer.u32(static_cast<std::uint32_t>(object->size()));
    writer.u32(0);
    writeName(writer, object->name);
    // For IMG_0001.JPG the payload is five words and a 16-byte name, 36 bytes; the event list adds
    // 8 for size and type.
    queueRecord(canon::record::RequestObjectTransfer, writer.take());
  }
}

}  // namespace ptpsim
