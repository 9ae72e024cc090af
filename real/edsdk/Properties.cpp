/*
 * Answers size, read, write and describe requests for camera properties. Each request checks the
 * session first. The focus info and the save-to value have branches of their own where they are
 * supported; other ids go through a route table, which pairs a libgphoto2 setting with the table
 * that translates between its text and the EDSDK code. Exchanges with the body run as jobs handed
 * to its `call`, and their libgphoto2 results come back as EDSDK errors.
 */
#include "Properties.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "Codes.h"
#include "FocusInfoText.h"
#include "Widgets.h"

namespace realeds {
namespace {

// `codes` serves both directions: text to code when reading or describing, code to text when
// writing. `writable` is looked at by writeProperty alone, so a read-only property can still be
// described.
struct Route {
  EdsPropertyID id;
  const char* setting;
  const CodeTable* codes;
  bool writable;
};

// The live-view AF mode has no libgphoto2 setting for EOS bodies (its property is not among the
// ones libgphoto2 decodes), so the property is unavailable here.
constexpr Route kRoutes[] = {
    {kEdsPropIsoSpeed, "iso", &kIsoCodes, true},
    {kEdsPropWhiteBalance, "whitebalance", &kWhiteBalanceCodes, true},
    {kEdsPropImageQuality, "imageformat", &kImageQualityCodes, true},
    {kEdsPropEvfOutputDevice, "output", &kOutputDeviceCodes, true},
    {kEdsPropRecord, "movierecordtarget", &kRecordCodes, true},
    {kEdsPropBatteryLevel, "batterylevel", &kBatteryCodes, false},
};

const Route* routeOf(EdsPropertyID id) {
  for (const Route& route : kRoutes)
    if (route.id == id) return &route;
  return nullptr;
}

// A closed session is reported before a lost body, so a camera that is both answers
// kEdsErrSessionNotOpen.
EdsError sessionCheck(CameraObject& camera) {
  if (!camera.sessionOpen) return kEdsErrSessionNotOpen;
  if (camera.body->gone()) return kEdsErrDeviceNotFound;
  return kEdsOk;
}

// Names a code when the setting offers no choices to match it against. A code missing from an EOS
// table gets the text libgphoto2 uses for values it does not know, so 0x1f becomes "Unknown value
// 001f"; other tables give nothing.
std::optional<std::string> nameOf(const CodeTable& table, EdsUInt32 value) {
  for (const CodeText& row : table.rows)
    if (row.code == value) return row.text;
  if (!table.codeIsEos) return std::nullopt;
  char unknown[40];
  std::snprintf(unknown, sizeof unknown, "Unknown value %04x", static_cast<unsigned>(value));
  return unknown;
}

EdsError readCode(CameraObject& camera, const Route& route, EdsUInt32& value) {
  Setting setting;
  const EdsError result = resultOf(camera.body->call([&](Camera* gp, GPContext* context) {
    return readSetting(gp, context, route.setting, setting);
  }));
  // Internal and unimplemented results count as the body not offering the setting; other errors,
  // such as a lost body, reach the caller unchanged.
  if (result != kEdsOk) return result == kEdsErrInternal || result == kEdsErrUnimplemented ? kEdsErrPropertyUnavailable : result;
  const std::optional<std::uint32_t> code = codeOf(*route.codes, setting.value);
  if (!code) return kEdsErrPropertyUnavailable;
  value = *code;
  return kEdsOk;
}

}  // namespace

bool readFocusInfo(Body& body, Camera* camera, GPContext* context, EdsFocusInfo& info) {
  std::string text;
  return body.focusInfo(camera, context, text) == GP_OK && parseFocusInfo(text, info);
}

EdsError propertySize(CameraObject& camera, EdsPropertyID id, EdsDataType& type, EdsUInt32& size) {
  if (const EdsError check = sessionCheck(camera); check != kEdsOk) return check;
  if (id == kEdsPropFocusInfo) {
    type = kEdsDataTypeFocusInfo;
    size = sizeof(EdsFocusInfo);
    return kEdsOk;
  }
  // The save-to value lives in the camera object and has no route, so it is let through by its id.
  if (routeOf(id) == nullptr && id != kEdsPropSaveTo) return kEdsErrPropertyUnavailable;
  type = kEdsDataTypeUInt32;
  size = sizeof(EdsUInt32);
  return kEdsOk;
}

EdsError readProperty(CameraObject& camera, EdsPropertyID id, EdsUInt32 size, EdsVoid* data) {
  if (const EdsError check = sessionCheck(camera); check != kEdsOk) return check;
  if (id == kEdsPropFocusInfo) {
    if (size != sizeof(EdsFocusInfo)) return kEdsErrWrongPropertySize;
    EdsFocusInfo info = {};
    bool found = false;
    // Kept text is parsed here without a job for the worker. Otherwise the job returns GP_OK even
    // when it finds nothing, so `found` tells absent focus info apart from a failed call.
    if (const std::optional<std::string> kept = camera.body->keptFocusInfo()) {
      found = parseFocusInfo(*kept, info);
    } else {
      const EdsError result = resultOf(camera.body->call([&](Camera* gp, GPContext* context) {
        found = readFocusInfo(*camera.body, gp, context, info);
        return GP_OK;
      }));
      if (result != kEdsOk) return result;
    }
    if (!found) return kEdsErrPropertyUnavailable;
    std::memcpy(data, &info, sizeof info);
    return kEdsOk;
  }
  EdsUInt32 value = 0;
  if (id == kEdsPropSaveTo) {
    value = camera.saveTo;
  } else {
    const Route* route = routeOf(id);
    if (route == nullptr) return kEdsErrPropertyUnavailable;
    // Tested before the body is asked, so a wrong size costs no exchange; the same test further
    // down is for the save-to value.
    if (size != sizeof value) return kEdsErrWrongPropertySize;
    if (const EdsError result = readCode(camera, *route, value); result != kEdsOk) return result;
  }
  if (size != sizeof value) return kEdsErrWrongPropertySize;
  std::memcpy(data, &value, sizeof value);
  return kEdsOk;
}

EdsError writeProperty(CameraObject& camera, EdsPropertyID id, EdsUInt32 size, const EdsVoid* data) {
  if (const EdsError check = sessionCheck(camera); check != kEdsOk) return check;
  // A known id gets the size error, an unknown one "unavailable". The focus info has no route, so
  // writing it is unavailable at whatever size.
  if (size != sizeof(EdsUInt32)) return routeOf(id) != nullptr || id == kEdsPropSaveTo ? kEdsErrWrongPropertySize : kEdsErrPropertyUnavailable;
  EdsUInt32 value = 0;
  std::memcpy(&value, data, sizeof value);
  if (id == kEdsPropSaveTo) {
    // Kept here: every release takes the picture onto the card (Commands.cpp), and the card's
    // copy of a picture for the PC goes once the program says its copy is complete.
    if (value < kEdsSaveToCamera || value > 3) return kEdsErrInvalidParameter;
    camera.saveTo = value;
    return kEdsOk;
  }
  const Route* route = routeOf(id);
  if (route == nullptr) return kEdsErrPropertyUnavailable;
  if (!route->writable) return kEdsErrInvalidParameter;
  // Called by changeSetting once the setting has been read, so the code is matched against the
  // choices the body offers at that moment. A code without a text ends the change with an error
  // before anything is sent.
  const auto choose = [&](const Setting& setting, std::string& text) {
    std::optional<std::string> named = textOf(*route->codes, value, setting.choices);
    // A setting without a list takes any value libgphoto2 can name.
    if (!named && setting.choices.empty()) named = nameOf(*route->codes, value);
    if (!named) return static_cast<int>(GP_ERROR_BAD_PARAMETERS);
    text = std::move(*named);
    return static_cast<int>(GP_OK);
  };
  // A setting the body already has is left as it is (a live view's end sets the output device it
  // has), except the recording: its start and end are commands to the body.
  const SameValue same = id == kEdsPropRecord ? SameValue::send : SameValue::skip;
  return resultOf(camera.body->call([&](Camera* gp, GPContext* context) {
    const int written = changeSetting(gp, context, route->setting, choose, same);
    camera.body->forgetSettings();
    // The end of a recording brings the movie's file.
    if (written >= GP_OK && id == kEdsPropRecord && value == kEdsRecordStop) camera.body->expectEvents();
    return written;
  }));
}

EdsError describeProperty(CameraObject& camera, EdsPropertyID id, EdsPropertyDesc& desc) {
  if (const EdsError check = sessionCheck(camera); check != kEdsOk) return check;
  const Route* route = routeOf(id);
  if (route == nullptr) return kEdsErrPropertyUnavailable;
  Setting setting;
  const EdsError result = resultOf(camera.body->call([&](Camera* gp, GPContext* context) {
    return readSetting(gp, context, route->setting, setting);
  }));
  if (result != kEdsOk) return result == kEdsErrInternal || result == kEdsErrUnimplemented ? kEdsErrPropertyUnavailable : result;
  desc = {};
  for (const std::string& choice : setting.choices) {
    // The list is cut off when `desc.values` is full. A choice without a code takes no slot: four
    // choices, one of them unknown, give three elements.
    if (desc.numElements == static_cast<EdsInt32>(std::size(desc.values))) break;
    if (const std::optional<std::uint32_t> code = codeOf(*route->codes, choice))
      desc.values[desc.numElements++] = static_cast<EdsInt32>(*code);
  }
  return kEdsOk;
}

}  // namespace realeds
