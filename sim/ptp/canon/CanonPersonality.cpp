// The Canon EOS body's identity, properties, event list and session.
#include "sim/ptp/canon/CanonPersonality.h"

#include <algorithm>

#include "sim/ptp/Codes.h"
#include "sim/ptp/Personalities.h"
#include "sim/ptp/Wire.h"
#include "sim/ptp/canon/CanonCodes.h"

namespace ptpsim {

std::unique_ptr<Personality> makeCanonPersonality() { return std::make_unique<CanonPersonality>(); }

namespace {

// The properties the event list reports, values first, in this order.
constexpr std::uint16_t kReported[] = {
    canon::prop::ISOSpeed,        canon::prop::FocusMode,       canon::prop::WhiteBalance,
    canon::prop::BatteryPower,    canon::prop::AvailableShots,  canon::prop::CaptureDestination,
    canon::prop::ImageFormat,     canon::prop::EVFOutputDevice, canon::prop::EVFMode,
    canon::prop::EVFRecordStatus, canon::prop::LvAfSystem,
};

// An image format's file set, as SetDevicePropValueEx and the event list carry it: the number
// of images, then per image 0x10 (its length), kind (1 JPEG, 6 RAW), size, compression.
void writeImageFormat(DataWriter& writer, std::int64_t value) {
  // The high byte describes the first file and the low byte the second. In each byte the high
  // nibble is the size, bit 3 marks RAW and the low three bits are the compression: 0x1200 gives
  // one JPEG of size 1, compression 2.
  const auto first = static_cast<std::uint32_t>(value >> 8) & 0xFF;
  const auto second = static_cast<std::uint32_t>(value) & 0xFF;
  const std::uint32_t parts[2] = {first, second};
  // A zero low byte means there is no second file. The first entry is written even when its byte
  // is zero, so the count is 1 or 2 and the set takes 20 or 36 bytes.
  const std::uint32_t count = second != 0 ? 2 : 1;
  writer.u32(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t compression = parts[i] & 0x0F;
    writer.u32(0x10);
    writer.u32((compression & 8) != 0 ? 6 : 1);
    writer.u32(parts[i] >> 4);
    writer.u32(compression & 7);
  }
}

// Rebuilds the packed value that `writeImageFormat` takes apart, so that the result can be
// compared with the allowed values of ImageFormat. A malformed set gives nullopt, which
// `setPropertyEx` answers as an invalid value.
std::optional<std::int64_t> readImageFormat(DataReader& reader) {
  const std::uint32_t count = reader.u32();
  if (count != 1 && count != 2) return std::nullopt;
  std::int64_t value = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (reader.u32() != 0x10) return std::nullopt;
    const std::uint32_t kind = reader.u32();
    const std::uint32_t size = reader.u32();
    const std::uint32_t compression = reader.u32();
    // A larger size would spill out of its nibble, and a compression above 7 would set the bit
    // that marks RAW.
    if (size > 0xF || compression > 7) return std::nullopt;
    // Size 1, kind 1 and compression 3 make 0x13; as the first image it moves up to 0x1300.
    const std::uint32_t nibbles = (size << 4) | compression | (kind == 6 ? 8 : 0);
    value |= static_cast<std::int64_t>(nibbles) << (i == 0 ? 8 : 0);
  }
  // The reads in the loop are not checked one by one; data that ended early is caught here.
  return reader.ok() ? std::optional<std::int64_t>(value) : std::nullopt;
}

}  // namespace

DeviceDescription CanonPersonality::describe() const {
  DeviceDescription description;
  description.vendorExtensionId = canon::kVendorExtension;
  description.vendorExtensionVersion = 100;
  description.vendorExtensionDesc = "";
  description.events = {ev::ObjectAdded, ev::DevicePropChanged};
  description.captureFormats = {fmt::ExifJpeg, canon::kFormatRaw};
  description.imageFormats = {fmt::Association, fmt::ExifJpeg, canon::kFormatRaw, fmt::QuickTime};
  // libgphoto2 knows a Canon over the network by the manufacturer's name.
  description.manufacturer = "Canon Inc.";
  description.deviceVersion = "3-1.0.0";
  return description;
}

std::vector<std::uint16_t> CanonPersonality::listedProperties(const std::vector<std::uint16_t>& all) const {
  // EOS bodies hand out their own properties only through the event list.
  std::vector<std::uint16_t> standard;
  // Vendor property codes start at 0xD000: the standard 0x5001 stays in the list, 0xD101 is left
  // out.
  std::copy_if(all.begin(), all.end(), std::back_inserter(standard), [](std::uint16_t code) { return code < 0xD000; });
  return standard;
}

// Needs `core_`, so `install` sets that first. The values listed here are also the ones
// `setPropertyEx` accepts and the event list offers to the client.
void CanonPersonality::installProperties() {
  using namespace canon::prop;
  PropertyTable& properties = core_->properties();
  properties.add(listProperty(ISOSpeed, dt::UINT16, 0x48,
                              {0x00, 0x48, 0x4B, 0x4D, 0x50, 0x53, 0x55, 0x58, 0x5B, 0x5D, 0x60, 0x68, 0x70, 0x78,
                               0x80, 0x88}));
  // 0 one-shot AF: the shutter waits for focus.
  properties.add(listProperty(FocusMode, dt::UINT16, 0, {0}, false));
  properties.add(listProperty(WhiteBalance, dt::UINT8, 0, {0, 1, 2, 3, 4, 5, 8, 9}));
  // Battery steps: 0 low, 5 a quarter, 1 half, 4 three quarters, 2 full.
  properties.add(listProperty(BatteryPower, dt::UINT16, 2, {0, 1, 2, 4, 5}, false));
  properties.add(rangeProperty(AvailableShots, dt::UINT32, 999, 0, 999999, 1, false));
  properties.add(listProperty(CaptureDestination, dt::UINT32, canon::kToCard, {canon::kToCard, canon::kToPC}));
  // Two bytes per value, one for each file of a shot: 0x1200 makes `finishExposure` write a single
  // 1800 x 1200 JPEG.
  properties.add(listProperty(ImageFormat, dt::UINT16, canon::kLargeFineJpeg,
                              {canon::kLargeFineJpeg, 0x0200, 0x1300, 0x1200, 0x2300, 0x2200, canon::kRaw,
                               canon::kRawAndLargeFineJpeg}));
  properties.add(listProperty(EVFOutputDevice, dt::UINT16, 0, {0, 1, 2, 3}));
  properties.add(listProperty(EVFMode, dt::UINT16, 0, {0, 1}));
  // Setting this one is an action too: `setPropertyEx` starts or stops the movie before it stores
  // the new status.
  properties.add(listProperty(EVFRecordStatus, dt::UINT16, 0, {0, canon::kRecordToCard}));
  // Live-view AF systems: 0 quick, 1 live, 2 live with face detection.
  properties.add(listProperty(LvAfSystem, dt::UINT32, 1, {0, 1, 2}));
  // Changes the table reports join those waiting for the next GetEvent. The hook holds a bare
  // `this`, so the personality must live as long as the table may call it.
  properties.onChange([this](std::uint16_t code) { changed(code); });
}

void CanonPersonality::install(Core& core, OperationTable& operations) {
  core_ = &core;
  // A model or serial number that was already set is kept; these are only defaults.
  if (core.model().empty()) core.setModel("Testbody C1");
  if (core.serial().empty()) core.setSerial("412000001");
  installProperties();

  ObjectStore& objects = core.objects();
  // The `ull` makes the product 64 bits wide: 32 GiB is 34359738368 bytes, too many for 32 bits.
  objects.addStorage(Storage{kCardStorage, "SD", "EOS_SIM", 32ull * 1024 * 1024 * 1024});
  const std::uint32_t dcim = objects.addFolder(kCardStorage, 0, "DCIM");
  core.setCard(kCardStorage, objects.addFolder(kCardStorage, dcim, "100CANON"));

  // A value other than 0 counts as remote mode; until one arrives, `releaseOn` refuses the
  // shutter.
  operations[canon::op::SetRemoteMode] = [this](const Request& request) {
    remoteMode_ = request.param(0);
    return Reply::ok();
  };
  // Modes 0 to 2 are accepted but not stored: the event list is built the same way in each of
  // them.
  operations[canon::op::SetEventMode] = [](const Request& request) {
    return request.param(0) <= 2 ? Reply::ok() : Reply::error(rc::InvalidParameter);
  };
  // Reading the list also empties it, so each change is handed out once.
  operations[canon::op::GetEvent] = [this](const Request&) { return Reply::withData(takeEventList()); };
  operations[canon::op::KeepDeviceOn] = [](const Request&) { return Reply::ok(); };
  operations[canon::op::PCHDDCapacity] = [](const Request&) { return Reply::ok(); };
  operations[canon::op::SetUILock] = [](const Request&) { return Reply::ok(); };
  operations[canon::op::ResetUILock] = [](const Request&) { return Reply::ok(); };
  operations[canon::op::GetStorageIDs] = [this](const Request&) {
    std::vector<std::uint32_t> ids;
    for (const Storage& storage : core_->objects().storages()) ids.push_back(storage.id);
    DataWriter writer;
    writer.u32Array(ids);
    return Reply::withData(writer.take());
  };
  operations[canon::op::GetStorageInfo] = [this](const Request& request) {
    std::optional<std::vector<std::uint8_t>> info = core_->objects().encodeStorageInfo(request.param(0));
    return info ? Reply::withData(std::move(*info)) : Reply::error(rc::InvalidStorageID);
  };
  operations[canon::op::SetDevicePropValueEx] = [this](const Request& request) { return setPropertyEx(request); };
  installRelease(operations);
  installLiveView(operations);
}

void CanonPersonality::sessionOpened() {
  // A client learns every property from its first event list.
  records_.clear();
  // Each code goes into both sets; `takeEventList` leaves out the allowed values of those that are
  // read-only or have no list.
  for (std::uint16_t code : kReported) {
    changedProperties_.insert(code);
    changedLists_.insert(code);
  }
  // The focus points have their own flag because `focusInfo` builds their record from the body's
  // state rather than from a stored property.
  focusInfoChanged_ = true;
  remoteMode_ = 0;
}

void CanonPersonality::sessionEnded() {
  // Like a body that was unplugged: remote mode, the release, live view and a recording end;
  // pictures waiting for the PC are lost.
  stopMovie(false);
  remoteMode_ = 0;
  pressed_ = 0;
  // With the due time gone, `tick` has nothing to finish and the shot under way leaves no picture.
  exposureDue_.reset();
  focused_ = false;
  records_.clear();
  // Storage 0 marks pictures held in memory; files on the card and folders stay for the next
  // session.
  for (const StoredObject& object : core_->objects().all())
    if (object.storageId == 0 && !object.folder()) core_->objects().remove(object.handle);
  PropertyTable& properties = core_->properties();
  for (std::uint16_t code : {canon::prop::EVFOutputDevice, canon::prop::EVFMode}) {
    // The exact type matters: the event list reads `current` with `std::get<std::int64_t>`, which
    // throws if the variant holds another type. No change is marked, as `sessionOpened` reports
    // both properties anyway.
    if (Property* property = properties.find(code)) property->current = std::int64_t{0};
  }
}

// Completes what `releaseOn` and `focusNow` only schedule. If both are due in the same call, the
// exposure comes first and its picture still shows the focus from before the run ended.
void CanonPersonality::tick() {
  if (exposureDue_ && core_->now() >= *exposureDue_) finishExposure();
  // Zero means that no focus run is pending, so the time is cleared before the result is reported.
  if (focusingUntil_ != 0 && core_->now() >= focusingUntil_) {
    focusingUntil_ = 0;
    focused_ = true;
    focusInfoChanged_ = true;
  }
}

// The payload comes without its size and type, which `takeEventList` puts in front. Records leave
// in the order they were queued.
void CanonPersonality::queueRecord(std::uint32_t type, std::vector<std::uint8_t> payload) {
  records_.push_back(Record{type, std::move(payload)});
}

// Apart from ImageFormat, a value travels as a 32-bit word whatever its declared type: the UINT8
// white balance also takes four bytes.
std::vector<std::uint8_t> CanonPersonality::valueBytes(std::uint16_t code, std::int64_t value) const {
  DataWriter writer;
  if (code == canon::prop::ImageFormat) {
    writeImageFormat(writer, value);
  } else {
    writer.u32(static_cast<std::uint32_t>(value));
  }
  return writer.take();
}

void CanonPersonality::propertyRecords(std::uint16_t code, std::vector<std::uint8_t>& out) const {
  const Property* property = core_->properties().find(code);
  if (property == nullptr) return;
  DataWriter record;
  const std::vector<std::uint8_t> value = valueBytes(code, std::get<std::int64_t>(property->current));
  // The 12 bytes are size, record type and property code. An ISO record is thus 16 bytes long, an
  // ImageFormat record with two files 12 + 36 = 48.
  record.u32(static_cast<std::uint32_t>(12 + value.size()));
  record.u32(canon::record::PropValueChanged);
  record.u32(code);
  record.bytes(value.data(), value.size());
  out.insert(out.end(), record.data().begin(), record.data().end());
}

// Builds the whole reply to GetEvent and then forgets what it reported. The changed codes are kept
// in sets, so a property changed several times since the last call appears once, with its current
// value.
std::vector<std::uint8_t> CanonPersonality::takeEventList() {
  std::vector<std::uint8_t> out;
  for (std::uint16_t code : changedProperties_) propertyRecords(code, out);
  // The allowed values follow their property's value: a client keeps them with the value.
  for (std::uint16_t code : changedLists_) {
    const Property* property = core_->properties().find(code);
    // A client can choose only among values it may set, so read-only properties and those without
    // a list get no record here.
    if (property == nullptr || property->form != Property::Form::list || !property->settable) continue;
    DataWriter values;
    for (const PropValue& allowed : property->values) {
      const std::vector<std::uint8_t> bytes = valueBytes(code, std::get<std::int64_t>(allowed));
      values.bytes(bytes.data(), bytes.size());
    }
    DataWriter record;
    // Five words precede the values: size, type, code, kind of list and number of values. The
    // three live-view AF systems give 20 + 3 * 4 = 32 bytes.
    record.u32(static_cast<std::uint32_t>(20 + values.data().size()));
    record.u32(canon::record::AvailListChanged);
    record.u32(code);
    record.u32(canon::record::kEnumerationList);
    // Counts values, not bytes: the entries of ImageFormat differ in length, and each carries its
    // own image count.
    record.u32(static_cast<std::uint32_t>(property->values.size()));
    record.bytes(values.data().data(), values.data().size());
    out.insert(out.end(), record.data().begin(), record.data().end());
  }
  if (focusInfoChanged_) {
    const std::vector<std::uint8_t> info = focusInfo();
    DataWriter record;
    record.u32(static_cast<std::uint32_t>(12 + info.size()));
    record.u32(canon::record::PropValueChanged);
    record.u32(canon::prop::FocusInfoEx);
    record.bytes(info.data(), info.size());
    out.insert(out.end(), record.data().begin(), record.data().end());
  }
  for (const Record& entry : records_) {
    DataWriter record;
    record.u32(static_cast<std::uint32_t>(8 + entry.payload.size()));
    record.u32(entry.type);
    record.bytes(entry.payload.data(), entry.payload.size());
    out.insert(out.end(), record.data().begin(), record.data().end());
  }
  // The list ends with an empty record.
  DataWriter end;
  // Written even when nothing has changed, so the shortest reply is these 8 bytes.
  end.u32(8);
  end.u32(0);
  out.insert(out.end(), end.data().begin(), end.data().end());
  changedProperties_.clear();
  changedLists_.clear();
  focusInfoChanged_ = false;
  records_.clear();
  return out;
}

std::vector<std::uint8_t> CanonPersonality::focusInfo() const {
  // size, size - 4, version, points in the record, points in use, the system's size twice, then
  // per point arrays of heights, widths, x offsets, y offsets, the selected bits, padding.
  constexpr std::uint32_t n = kFocusPoints;
  // For 9 points: 20 bytes of head, four arrays of 9 16-bit numbers (72), 2 bytes of selected bits
  // and 2 of padding, 96 in all. It must match the writes below, as the client gets it as the
  // record's length.
  constexpr std::uint32_t size = 20 + 8 * n + (n + 7) / 8 + 2;
  DataWriter writer;
  writer.u32(size);
  writer.u16(size - 4);
  writer.u16(7);
  writer.u16(n);
  writer.u16(n);
  writer.u16(kFocusWidth);
  writer.u16(kFocusHeight);
  writer.u16(kFocusWidth);
  writer.u16(kFocusHeight);
  for (std::uint32_t i = 0; i < n; ++i) writer.u16(400);
  for (std::uint32_t i = 0; i < n; ++i) writer.u16(400);
  // The columns lie at -1500, 0 and 1500. A negative offset goes out in two's complement, -1500 as
  // 0xFA24.
  for (std::uint32_t i = 0; i < n; ++i) writer.u16(static_cast<std::uint16_t>(static_cast<int>(i % 3) * 1500 - 1500));
  // Integer division gives the row, so points 0 to 2 share -1000 and point 4 lies at 0, 0.
  for (std::uint32_t i = 0; i < n; ++i) writer.u16(static_cast<std::uint16_t>(static_cast<int>(i / 3) * 1000 - 1000));
  // In focus: the middle point.
  const std::uint16_t selected = focused_ ? 1u << 4 : 0;
  // Nine points need nine bits, hence two bytes, the low one first: in focus they are 0x10 and
  // 0x00.
  writer.u8(selected & 0xFF);
  writer.u8(selected >> 8);
  writer.u16(0);
  return writer.take();
}

// Handles a size word, a code word and the value. The checks run from format to code, access,
// value and busy state, and a refused request leaves the property as it was.
Reply CanonPersonality::setPropertyEx(const Request& request) {
  DataReader reader(request.data);
  const std::uint32_t size = reader.u32();
  const auto code = static_cast<std::uint16_t>(reader.u32());
  // The size counts the whole data, its own word included: 12 for a property with a one-word
  // value.
  if (!reader.ok() || size != request.data.size()) return Reply::error(rc::InvalidDevicePropFormat);
  Property* property = core_->properties().find(code);
  if (property == nullptr || code == canon::prop::FocusInfoEx) return Reply::error(rc::DevicePropNotSupported);
  if (!property->settable) return Reply::error(rc::AccessDenied);
  std::optional<std::int64_t> value;
  if (code == canon::prop::ImageFormat) {
    value = readImageFormat(reader);
  } else if (reader.remaining() >= 4) {
    value = reader.u32();
  }
  if (!value || !property->allows(PropValue{*value})) return Reply::error(rc::InvalidDevicePropValue);
  // A body that records a movie or exposes keeps its picture settings.
  if ((recording_ || exposureDue_) && code != canon::prop::EVFRecordStatus && code != canon::prop::EVFOutputDevice)
    return Reply::error(rc::DeviceBusy);
  if (code == canon::prop::EVFRecordStatus) {
    // A movie needs an output device for the viewfinder first. Starting during a recording, or
    // stopping without one, is answered as busy.
    if (*value == canon::kRecordToCard && !recording_) {
      const auto output = core_->properties().integer(canon::prop::EVFOutputDevice);
      if (output == 0) return Reply::error(rc::DeviceBusy);
      startMovie();
    } else if (*value == 0 && recording_) {
      stopMovie(true);
    } else {
      return Reply::error(rc::DeviceBusy);
    }
  }
  // This writes past the table, so the change is marked by hand on the next line. `emplace` names
  // the type to keep the variant on the alternative the event list reads.
  property->current.emplace<std::int64_t>(*value);
  changed(code);
  return Reply::ok();
}

}  // namespace ptpsim
