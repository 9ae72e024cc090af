// The Nikon DSLR's identity, properties, vendor events and session.
#include <algorithm>
#include <cstdio>

#include "sim/ptp/Codes.h"
#include "sim/ptp/NikonCodes.h"
#include "sim/ptp/NikonPersonality.h"
#include "sim/ptp/Personalities.h"
#include "sim/ptp/Wire.h"

namespace ptpsim {

// Gives the simulated body its identity, its property table and the small vendor operations for
// property codes, events, readiness and camera mode. install stores the core pointer that the
// property, session-end and timing code works through, so it has to run before them. What happens
// in the body goes through queue into events_ and waits there until GetEvent hands it over or a
// session starts or ends. tick completes the exposures and focus runs that have come due.
std::unique_ptr<Personality> makeNikonPersonality() { return std::make_unique<NikonPersonality>(); }

DeviceDescription NikonPersonality::describe() const {
  DeviceDescription description;
  description.vendorExtensionId = nikon::kVendorExtension;
  description.vendorExtensionVersion = 100;
  description.vendorExtensionDesc = "microsoft.com: 1.0";
  description.events = {ev::ObjectAdded,
                        ev::DevicePropChanged,
                        ev::CaptureComplete,
                        nikon::ev::ObjectAddedInSDRAM,
                        nikon::ev::CaptureCompleteRecInSdram,
                        nikon::ev::MovieRecordComplete,
                        nikon::ev::MovieRecordStarted};
  description.captureFormats = {fmt::ExifJpeg, fmt::UndefinedImage};
  description.imageFormats = {fmt::Association, fmt::ExifJpeg, fmt::UndefinedImage, fmt::QuickTime};
  // The manufacturer's name is what libgphoto2 recognises a Nikon by over the network.
  description.manufacturer = "Nikon Corporation";
  description.deviceVersion = "V1.00";
  return description;
}

std::vector<std::uint16_t> NikonPersonality::listedProperties(const std::vector<std::uint16_t>& all) const {
  // Nikon bodies list the standard properties in the device info and hand out their own
  // through GetVendorPropCodes.
  std::vector<std::uint16_t> standard;
  std::copy_if(all.begin(), all.end(), std::back_inserter(standard), [](std::uint16_t code) { return code < 0xD000; });
  return standard;
}

void NikonPersonality::installProperties() {
  PropertyTable& properties = core_->properties();
  properties.add(rangeProperty(prop::BatteryLevel, dt::UINT8, 80, 0, 100, 1, false));
  properties.add(textListProperty(prop::ImageSize, "3008x2000", {"3008x2000", "2256x1496", "1504x1000"}));
  // 0 JPEG Basic, 1 Normal, 2 Fine, 4 RAW, 5..7 RAW with Basic, Normal, Fine.
  properties.add(listProperty(prop::CompressionSetting, dt::UINT8, 2, {0, 1, 2, 4, 5, 6, 7}));
  // Auto, daylight, fluorescent, incandescent, flash, cloudy, shade, preset.
  properties.add(listProperty(prop::WhiteBalance, dt::UINT16, 0x0002,
                              {0x0002, 0x0004, 0x0005, 0x0006, 0x0007, 0x8010, 0x8011, 0x8013}));
  properties.add(listProperty(prop::ExposureIndex, dt::UINT16, 200, {100, 200, 400, 800, 1600, 3200, 6400}));
  // 0 face priority, 1 wide area, 2 normal area, 3 subject tracking.
  properties.add(listProperty(nikon::prop::LiveViewAFArea, dt::UINT8, 1, {0, 1, 2, 3}));
  // 0 AF-S, 2 AF-F (full time), 4 MF.
  properties.add(listProperty(nikon::prop::LiveViewAFFocus, dt::UINT8, 0, {0, 2, 4}));
  properties.add(listProperty(nikon::prop::RecordingMedia, dt::UINT8, 0, {0, 1}));
  properties.add(listProperty(nikon::prop::LiveViewStatus, dt::UINT8, 0, {0, 1}, false));
  // The range helper only builds the property and its form is then taken off. Any value other than
  // 0 makes StartLiveView refuse.
  Property prohibit = rangeProperty(nikon::prop::LiveViewProhibitCondition, dt::UINT32, 0, 0, 0xFFFFFFFF, 1, false);
  prohibit.form = Property::Form::none;
  properties.add(prohibit);
  // A new area mode puts the area back at the picture's centre in that mode's size, and a change
  // to either focus setting voids an earlier focus result.
  properties.onChange([this](std::uint16_t code) {
    if (code == nikon::prop::LiveViewAFArea) resetAfArea();
    if (code == nikon::prop::LiveViewAFFocus || code == nikon::prop::LiveViewAFArea) focused_ = false;
    queue(ev::DevicePropChanged, code);
  });
}

// The core is kept as a bare pointer and has to outlive this object, whose destructor may still
// lock its mutex. A model or serial set beforehand stays; the defaults fill only empty ones.
void NikonPersonality::install(Core& core, OperationTable& operations) {
  core_ = &core;
  if (core.model().empty()) core.setModel("Testbody N1");
  if (core.serial().empty()) core.setSerial("3000001");
  installProperties();
  // Reads the image size and the area mode, so the properties must be in the table first.
  resetAfArea();

  ObjectStore& objects = core.objects();
  objects.addStorage(Storage{kCardStorage, "SD card", "NIKON SIM", 32ull * 1024 * 1024 * 1024});
  const std::uint32_t dcim = objects.addFolder(kCardStorage, 0, "DCIM");
  core.setCard(kCardStorage, objects.addFolder(kCardStorage, dcim, "100NCSIM"));

  operations[nikon::op::GetVendorPropCodes] = [this](const Request&) {
    std::vector<std::uint16_t> vendor;
    for (std::uint16_t code : core_->properties().codes()) {
      if (code >= 0xD000) vendor.push_back(code);
    }
    DataWriter writer;
    writer.u16Array(vendor);
    return Reply::withData(writer.take());
  };
  operations[nikon::op::GetEvent] = [this](const Request&) {
    DataWriter writer;
    writer.u16(static_cast<std::uint32_t>(events_.size()));
    for (const auto& [code, param] : events_) {
      writer.u16(code);
      writer.u32(param);
    }
    // Cleared only after the list is written, so an event is reported once.
    events_.clear();
    return Reply::withData(writer.take());
  };
  operations[nikon::op::DeviceReady] = [this](const Request&) {
    return core_->busy() ? Reply::error(rc::DeviceBusy) : Reply::ok();
  };
  operations[nikon::op::ChangeCameraMode] = [](const Request& request) {
    return request.param(0) <= 1 ? Reply::ok() : Reply::error(rc::InvalidParameter);
  };
  // installCapture wraps the GetObject handler it finds in the table, so that handler must be
  // there before install is called.
  installCapture(operations);
  installLiveView(operations);
}

void NikonPersonality::sessionOpened() { events_.clear(); }

void NikonPersonality::sessionEnded() {
  // Like a body that was unplugged: live view and a recording end, memory is cleared.
  stopMovie(false);
  // Switching live view off queues a property event, which is why the event list is cleared after
  // this and not before.
  setLiveView(false);
  pendingCapture_.reset();
  // A picture still on its maker thread carries the old number, by which storePicture knows to
  // drop it or to leave it on the card unannounced.
  ++session_;
  events_.clear();
  core_->objects().remove(nikon::kSdramHandle);
  core_->objects().remove(nikon::kSdramHandle + 1);
}

// Only a paced body leaves work here: without pacing, startCapture and AfDrive finish at once. A
// focusingUntil_ of 0 means no focus run is under way.
void NikonPersonality::tick() {
  if (pendingCapture_ && core_->now() >= pendingCapture_->first) finishCapture();
  if (focusingUntil_ != 0 && core_->now() >= focusingUntil_) {
    focusingUntil_ = 0;
    focused_ = true;
  }
}

std::string NikonPersonality::settingsText() const {
  const PropertyTable& properties = core_->properties();
  return "ISO " + std::to_string(properties.integer(prop::ExposureIndex)) + "  " + properties.text(prop::ImageSize);
}

std::pair<std::uint32_t, std::uint32_t> NikonPersonality::pictureSize() const {
  // A test may set any text; one that is no sensible size gives the smallest picture.
  unsigned width = 0, height = 0;
  // Both numbers must be read: "2256x1496" gives 2256 by 1496, while "large" or "9000x10" falls
  // back. The bound of 8192 also keeps both sides within the 16-bit fields of the live view
  // header.
  if (std::sscanf(core_->properties().text(prop::ImageSize).c_str(), "%ux%u", &width, &height) != 2 || width == 0 ||
      height == 0 || width > 8192 || height > 8192) {
    return {1504, 1000};
  }
  return {width, height};
}

std::uint32_t NikonPersonality::addCardFile(const std::string& name, std::uint16_t format, Bytes bytes) {
  // The picture size is unknown here and stored as 0 by 0, which also makes the object info report
  // a bit depth of 0.
  const std::uint32_t handle = core_->addToCard(name, format, std::move(bytes), 0, 0);
  queue(ev::ObjectAdded, handle);
  return handle;
}

}  // namespace ptpsim
