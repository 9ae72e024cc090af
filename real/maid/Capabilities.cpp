/*
 * One fixed table ties a source's capability ids to config widgets, value types and allowed
 * operations, and the list of capabilities that an object reports is built from it. For a source,
 * rows are kept or dropped by asking its body about the row's widget; the other object types get
 * short lists written out in place. Two small name tables serve the other direction, turning a
 * widget's choice text into the number a MAID caller works with.
 */
#include "Capabilities.h"

#include <cstdio>
#include <cstring>

#include "Body.h"
#include "Module.h"

namespace vnikon {

namespace {

constexpr std::uint32_t getSet = opGet | opSet;
constexpr std::uint32_t listOps = opGet | opSet | opGetArray;

struct NamedValue {
  const char* name;
  std::uint32_t value;
};

// Names are compared as exact, case-sensitive text, so an entry has to be spelled just as the
// widget spells its choice.
constexpr NamedValue focusModes[] = {
    {"Single-servo AF", 0},      {"Continuous-servo AF", 1},      {"Full-time-servo AF", 2},
    {"Manual Focus (fixed)", 3}, {"Manual Focus (selection)", 4},
};

constexpr NamedValue focusAreas[] = {
    {"Face-priority AF", 0}, {"Wide-area AF", 1}, {"Normal-area AF", 2}, {"Subject-tracking AF", 3}, {"Spot-area AF", 4},
};

// The name wins over the position: "Manual Focus (selection)" gives 4 from focusModes even when it
// stands second in the body's list.
template <std::size_t N>
std::uint32_t valueOf(const NamedValue (&table)[N], const std::string& choice, std::size_t position) {
  for (const NamedValue& named : table) {
    if (choice == named.name) return named.value;
  }
  // The digits are read as hexadecimal, so "Unknown value 0010" gives 16. Text without such a
  // number converts nothing, and the position is returned.
  unsigned value = 0;
  if (std::sscanf(choice.c_str(), "Unknown value %x", &value) == 1) return value;
  return static_cast<std::uint32_t>(position);
}

}  // namespace

const std::vector<SourceCapability>& sourceCapabilities() {
  // Built on the first call and kept until the program ends, so references and pointers to its
  // rows stay valid. Row order is the order in which a source lists its capabilities. Two rows
  // share the "viewfinder" widget, so they are offered or left out together.
  static const std::vector<SourceCapability> table = {
      {capCameraType, nullptr, SettingKind::fixed, capTypeUnsigned, opGet, "Camera Type"},
      {capBatteryLevel, "batterylevel", SettingKind::battery, capTypeInteger, opGet, "Battery Level"},
      {capIsoSensitivity, "iso", SettingKind::textList, capTypeEnum, listOps, "ISO Sensitivity"},
      {capCompression, "imagequality", SettingKind::textList, capTypeEnum, listOps, "Image Quality"},
      {capImageSize, "imagesize", SettingKind::textList, capTypeEnum, listOps, "Image Size"},
      {capWhiteBalance, "whitebalance", SettingKind::textList, capTypeEnum, listOps, "White Balance"},
      {capAFMode, "liveviewaffocus", SettingKind::focusModes, capTypeEnum, listOps, "Live View AF Mode"},
      {capAFArea, "liveviewafmode", SettingKind::focusArea, capTypeUnsigned, getSet, "Live View AF Area"},
      {capSaveMedia, "capturetarget", SettingKind::saveMedia, capTypeUnsigned, getSet, "Save Media"},
      {capCapture, nullptr, SettingKind::fixed, capTypeProcess, opStart, "Capture"},
      {capCaptureNoWait, nullptr, SettingKind::fixed, capTypeProcess, opStart, "Capture Without Waiting"},
      {capLiveView, "viewfinder", SettingKind::liveView, capTypeUnsigned, getSet, "Live View"},
      {capLiveViewImage, "viewfinder", SettingKind::liveViewImage, capTypeArray, opGet | opGetArray, "Live View Image"},
      {capContrastAF, "autofocusdrive", SettingKind::autofocus, capTypeUnsigned, opSet, "Contrast AF"},
      {capMovieRecord, "movie", SettingKind::movie, capTypeUnsigned, getSet, "Movie Recording"},
  };
  return table;
}

// Returns null for an id outside the table. A row found here says nothing about a particular body,
// whose widgets are not looked at.
const SourceCapability* sourceCapability(std::uint32_t id) {
  for (const SourceCapability& entry : sourceCapabilities()) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

std::uint32_t focusModeValue(const std::string& choice, std::size_t position) {
  return valueOf(focusModes, choice, position);
}

std::uint32_t focusAreaValue(const std::string& choice, std::size_t position) {
  return valueOf(focusAreas, choice, position);
}

std::vector<CapabilityEntry> Module::capabilitiesOf(const Object& object) const {
  // These two callbacks head the list whatever the object's type; the switch appends the rest.
  std::vector<CapabilityEntry> entries = {
      {capProgressCallback, capTypeCallback, opSet, "Progress Callback"},
      {capEventCallback, capTypeCallback, opSet, "Event Callback"},
  };
  switch (object.type) {
    case objectModule:
      entries.push_back({capUserRequestCallback, capTypeCallback, opSet, "User Request Callback"});
      entries.push_back({capChildren, capTypeEnum, opGet | opGetArray, "Children"});
      entries.push_back({capName, capTypeString, opGet, "Name"});
      entries.push_back({kNkMAIDCapability_ModuleMode, capTypeUnsigned, getSet, "Module Mode"});
      break;
    case objectSource:
      entries.push_back({capChildren, capTypeEnum, opGet | opGetArray, "Children"});
      entries.push_back({capName, capTypeString, opGet, "Name"});
      for (const SourceCapability& entry : sourceCapabilities()) {
        // The null test has to come first: offers() takes a std::string, which must not be built
        // from a null pointer.
        if (entry.widget == nullptr || object.source->body->offers(entry.widget)) {
          entries.push_back({entry.id, entry.type, entry.operations, entry.description});
        }
      }
      break;
    case objectItem:
      entries.push_back({capChildren, capTypeEnum, opGet | opGetArray, "Children"});
      entries.push_back({capName, capTypeString, opGet, "Name"});
      entries.push_back({capDataTypes, capTypeUnsigned, opGet, "Data Types"});
      entries.push_back({kNkMAIDCapability_Remove, capTypeProcess, opStart, "Remove"});
      break;
    // Whatever is not a module, source or item is treated as a data object. A movie is fetched by
    // the caller piece by piece, while a picture is pushed into the data callback by an acquire,
    // so each offers only its own way.
    default:
      if (object.item.dataKind == dataKindVideo) {
        entries.push_back({capMovieData, capTypeVideo, opGet | opGetArray, "Movie Data"});
      } else {
        entries.push_back({capDataCallback, capTypeCallback, opSet, "Data Callback"});
        entries.push_back({capAcquire, capTypeProcess, opStart, "Acquire"});
      }
      break;
  }
  return entries;
}

}  // namespace vnikon
