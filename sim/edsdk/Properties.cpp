// Property table of the simulated camera and its factory settings. Value codes are those of the
// Canon property tables the program's text tables know.
#include "sim/edsdk/Properties.h"

#include <algorithm>
#include <array>

namespace edsdk_sim {
namespace {

bool isSaveTo(EdsUInt32 value) { return value >= 1 && value <= 3; }  // camera, PC, both
bool isOutputDevice(EdsUInt32 value) { return value <= (kEdsEvfOutputCamera | kEdsEvfOutputPC); }
bool isRecordState(EdsUInt32 value) { return value == kEdsRecordStart || value == kEdsRecordStop; }

constexpr std::array kCameraProperties{
    PropertyDefinition{kEdsPropBatteryLevel, kEdsDataTypeUInt32, 4, false, false, nullptr},
    PropertyDefinition{kEdsPropSaveTo, kEdsDataTypeUInt32, 4, true, false, isSaveTo},
    PropertyDefinition{kEdsPropImageQuality, kEdsDataTypeUInt32, 4, true, true, nullptr},
    PropertyDefinition{kEdsPropFocusInfo, kEdsDataTypeFocusInfo, sizeof(EdsFocusInfo), false, false, nullptr},
    PropertyDefinition{kEdsPropWhiteBalance, kEdsDataTypeUInt32, 4, true, true, nullptr},
    PropertyDefinition{kEdsPropIsoSpeed, kEdsDataTypeUInt32, 4, true, true, nullptr},
    PropertyDefinition{kEdsPropEvfOutputDevice, kEdsDataTypeUInt32, 4, true, false, isOutputDevice},
    PropertyDefinition{kEdsPropEvfAFMode, kEdsDataTypeUInt32, 4, true, true, nullptr},
    PropertyDefinition{kEdsPropRecord, kEdsDataTypeUInt32, 4, true, false, isRecordState},
};

constexpr std::array kEvfImageProperties{
    PropertyDefinition{kEdsPropEvfCoordinateSystem, kEdsDataTypeInt32Array, sizeof(EdsSize), false, false, nullptr},
    PropertyDefinition{kEdsPropEvfZoomRect, kEdsDataTypeRect, sizeof(EdsRect), false, false, nullptr},
};

template <std::size_t N>
const PropertyDefinition* findDefinition(const std::array<PropertyDefinition, N>& table, EdsPropertyID id) {
  const auto found = std::find_if(table.begin(), table.end(), [id](const PropertyDefinition& described) { return described.id == id; });
  return found == table.end() ? nullptr : &*found;
}

struct IsoEntry {
  EdsInt32 code;
  int speed;  // 0: Auto
};

// ISO: Auto, then 100 to 25600 in third stops.
constexpr std::array kIsoTable{
    IsoEntry{0x00, 0},     IsoEntry{0x48, 100},   IsoEntry{0x4B, 125},   IsoEntry{0x4D, 160},
    IsoEntry{0x50, 200},   IsoEntry{0x53, 250},   IsoEntry{0x55, 320},   IsoEntry{0x58, 400},
    IsoEntry{0x5B, 500},   IsoEntry{0x5D, 640},   IsoEntry{0x60, 800},   IsoEntry{0x63, 1000},
    IsoEntry{0x65, 1250},  IsoEntry{0x68, 1600},  IsoEntry{0x6B, 2000},  IsoEntry{0x6D, 2500},
    IsoEntry{0x70, 3200},  IsoEntry{0x73, 4000},  IsoEntry{0x75, 5000},  IsoEntry{0x78, 6400},
    IsoEntry{0x7B, 8000},  IsoEntry{0x7D, 10000}, IsoEntry{0x80, 12800}, IsoEntry{0x88, 25600},
};

std::vector<EdsInt32> isoCodes() {
  std::vector<EdsInt32> codes;
  for (const IsoEntry& entry : kIsoTable) codes.push_back(entry.code);
  return codes;
}

// Image quality: main size (bits 24-28), kind (20-23), compression (16-19), then the second
// image's size, kind and compression, or 0xFF0F for none. Kind 1 JPEG, 4 RAW; compression
// 2 Normal, 3 Fine, 4 lossless.
constexpr EdsInt32 kLargeJpegFine = 0x0013FF0F;
const std::vector<EdsInt32> kImageQualities{
    0x0064FF0F,                              // RAW
    0x00640013, 0x00640012,                  // RAW + Large JPEG Fine / Normal
    0x00640113, 0x00640213,                  // RAW + Medium / Small JPEG Fine
    0x0164FF0F, 0x0264FF0F,                  // Medium RAW, Small RAW
    kLargeJpegFine, 0x0012FF0F,              // Large JPEG Fine / Normal
    0x0113FF0F, 0x0112FF0F,                  // Medium JPEG Fine / Normal
    0x0213FF0F, 0x0212FF0F,                  // Small JPEG Fine / Normal
    0x0E13FF0F, 0x0E12FF0F,                  // Small1 JPEG Fine / Normal
    0x0F13FF0F, 0x1013FF0F,                  // Small2, Small3 JPEG Fine
};

// White balance: Auto, Auto (white priority), Daylight, Shade, Cloudy, Tungsten, Fluorescent,
// Flash, Custom (white paper), Colour temperature.
const std::vector<EdsInt32> kWhiteBalances{0, 23, 1, 8, 2, 3, 4, 5, 6, 9};

// Live-view AF: 1-point, face tracking, zone, expanded point (cross / around), large zone H / V.
constexpr EdsInt32 kAfFaceTracking = 2;
const std::vector<EdsInt32> kAfModes{1, kAfFaceTracking, 4, 5, 6, 7, 8};

}  // namespace

const PropertyDefinition* cameraProperty(EdsPropertyID id) { return findDefinition(kCameraProperties, id); }

int isoSpeedOf(EdsUInt32 code) {
  const auto found = std::find_if(kIsoTable.begin(), kIsoTable.end(),
                                  [code](const IsoEntry& entry) { return entry.code == static_cast<EdsInt32>(code); });
  return found == kIsoTable.end() ? -1 : found->speed;
}
const PropertyDefinition* evfImageProperty(EdsPropertyID id) { return findDefinition(kEvfImageProperties, id); }

PropertyStore::PropertyStore() {
  values_ = {
      {kEdsPropBatteryLevel, 85},
      {kEdsPropSaveTo, kEdsSaveToCamera},
      {kEdsPropImageQuality, static_cast<EdsUInt32>(kLargeJpegFine)},
      {kEdsPropWhiteBalance, 0},
      {kEdsPropIsoSpeed, 0x48},
      {kEdsPropEvfOutputDevice, 0},
      {kEdsPropEvfAFMode, static_cast<EdsUInt32>(kAfFaceTracking)},
      {kEdsPropRecord, kEdsRecordStop},
  };
  lists_ = {
      {kEdsPropIsoSpeed, isoCodes()},
      {kEdsPropImageQuality, kImageQualities},
      {kEdsPropWhiteBalance, kWhiteBalances},
      {kEdsPropEvfAFMode, kAfModes},
  };
}

EdsUInt32 PropertyStore::value(EdsPropertyID id) const {
  const auto found = values_.find(id);
  return found == values_.end() ? 0 : found->second;
}

const std::vector<EdsInt32>& PropertyStore::list(EdsPropertyID id) const {
  static const std::vector<EdsInt32> kNone;
  const auto found = lists_.find(id);
  return found == lists_.end() ? kNone : found->second;
}

bool PropertyStore::listContains(EdsPropertyID id, EdsUInt32 value) const {
  const auto& values = list(id);
  return std::find(values.begin(), values.end(), static_cast<EdsInt32>(value)) != values.end();
}

}  // namespace edsdk_sim
