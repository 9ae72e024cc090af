// The capability descriptions of the simulated camera, one row per capability and object kind.
#include "sim/maid/Capabilities.h"

#include <cstring>

namespace maid_sim {
namespace {

// Builds the capability list that an object reports, from one constant table. A row passes if its
// object mask, its presence condition and the removal overrides allow it; describe() then turns it
// into a MaidCapInfo, adjusted for recording and for the remaining overrides. The full table and
// the single-entry lookup use the same steps, so they agree for the same context. Nothing is
// cached: a change of live view or recording shows in the next call that passes it in.
enum class Presence {
  always,
  liveView,   // only while live view runs
  imageData,  // data objects that deliver files (image, thumbnail)
  movieData,  // the movie data object
};

// Object types serve as bit positions, so that one row can name several kinds of object.
constexpr std::uint32_t kModule = 1u << objectModule;
constexpr std::uint32_t kSource = 1u << objectSource;
constexpr std::uint32_t kItem = 1u << objectItem;
constexpr std::uint32_t kData = 1u << objectDataObj;
constexpr std::uint32_t kEveryObject = kModule | kSource | kItem | kData;

constexpr std::uint32_t kVisible = 1;
constexpr std::uint32_t kHidden = 0;

// One row of the table, before the state of the camera and the overrides are applied. `objects` is
// a mask of the bits above, and `operations` is the most a capability can offer, since describe()
// only takes operations away.
struct CapabilityDefinition {
  std::uint32_t id;
  std::uint32_t type;
  std::uint32_t operations;
  std::uint32_t objects;
  Presence presence;
  std::uint32_t visibility;
  const char* description;
};

// Row order is the order in which capabilityTable() reports the entries. A new capability needs a
// row here to be reported at all; its presence condition applies on top of its object mask.
constexpr CapabilityDefinition kDefinitions[] = {
    {capProgressCallback, capTypeCallback, opSet, kEveryObject, Presence::always, kHidden, "Progress Callback"},
    {capEventCallback, capTypeCallback, opSet, kEveryObject, Presence::always, kHidden, "Event Callback"},
    {capDataCallback, capTypeCallback, opSet, kData, Presence::always, kHidden, "Data Callback"},
    {capUserRequestCallback, capTypeCallback, opSet, kModule, Presence::always, kHidden, "User Request Callback"},
    {capChildren, capTypeEnum, opGet | opGetArray, kModule | kSource | kItem, Presence::always, kHidden, "Children"},
    {capName, capTypeString, opGet, kModule | kSource | kItem, Presence::always, kVisible, "Name"},
    {capDataTypes, capTypeUnsigned, opGet, kItem, Presence::always, kHidden, "Data Types"},
    {kNkMAIDCapability_ModuleMode, capTypeUnsigned, opGet | opSet, kModule, Presence::always, kHidden, "Module Mode"},
    {capCapture, capTypeProcess, opStart, kSource, Presence::always, kVisible, "Capture"},
    {capCaptureNoWait, capTypeProcess, opStart, kSource, Presence::always, kVisible, "Capture (No Wait)"},
    {capBatteryLevel, capTypeInteger, opGet, kSource, Presence::always, kVisible, "Battery Level"},
    {capCompression, capTypeEnum, opGet | opSet | opGetArray, kSource, Presence::always, kVisible, "Image Quality"},
    {capIsoSensitivity, capTypeEnum, opGet | opSet | opGetArray, kSource, Presence::always, kVisible, "ISO Sensitivity"},
    {capWhiteBalance, capTypeEnum, opGet | opSet | opGetArray, kSource, Presence::always, kVisible, "White Balance"},
    {capImageSize, capTypeEnum, opGet | opSet | opGetArray, kSource, Presence::always, kVisible, "Image Size"},
    {capCameraType, capTypeUnsigned, opGet, kSource, Presence::always, kHidden, "Camera Type"},
    {capAFArea, capTypeUnsigned, opGet | opSet, kSource, Presence::always, kVisible, "Live View AF Area"},
    {capSaveMedia, capTypeUnsigned, opGet | opSet, kSource, Presence::always, kVisible, "Save Media"},
    {capAFMode, capTypeEnum, opGet | opSet | opGetArray, kSource, Presence::always, kVisible, "Live View AF Mode"},
    {capLiveView, capTypeUnsigned, opGet | opSet, kSource, Presence::always, kVisible, "Live View"},
    {capContrastAF, capTypeUnsigned, opSet, kSource, Presence::liveView, kVisible, "Contrast AF"},
    {capLiveViewImage, capTypeArray, opGet | opGetArray, kSource, Presence::liveView, kHidden, "Live View Image"},
    {capMovieRecord, capTypeUnsigned, opGet | opSet, kSource, Presence::liveView, kVisible, "Movie Record"},
    {kNkMAIDCapability_Remove, capTypeProcess, opStart, kItem, Presence::always, kHidden, "Remove"},
    {capAcquire, capTypeProcess, opStart, kData, Presence::imageData, kHidden, "Acquire"},
    {capMovieData, capTypeVideo, opGet | opGetArray, kData, Presence::movieData, kHidden, "Movie Data"},
};

// Decides whether the object in the context has this capability at the moment. A source with live
// view off has capLiveView but not capLiveViewImage, since only the latter's row asks for
// Presence::liveView.
bool present(const CapabilityDefinition& described, const TableContext& context) {
  // The object type is shifted just as in the masks above, so it must be below 32.
  if ((described.objects & (1u << context.objectType)) == 0) return false;
  switch (described.presence) {
    case Presence::always: return true;
    case Presence::liveView: return context.liveView;
    // For data objects objectId holds the data kind, which separates image and thumbnail from
    // movie objects that share the same object type.
    case Presence::imageData: return context.objectId == dataKindImage || context.objectId == dataKindThumbnail;
    case Presence::movieData: return context.objectId == dataKindVideo;
  }
  // Reached only for a value outside the enum; the switch has no default, so compilers can warn
  // when a new Presence is not handled.
  return false;
}

// Fills the reported entry from a row. The overrides come last and change only this copy, so the
// constant table stays as it is for later calls.
MaidCapInfo describe(const CapabilityDefinition& described, const TableContext& context, const TableOverrides& overrides) {
  MaidCapInfo info{};
  info.id = described.id;
  info.type = described.type;
  info.visibility = described.visibility;
  info.operations = described.operations;
  // Live view cannot be switched off under a running recording. Whether real modules take the
  // set operation away for it or refuse the setting is not known.
  if (described.id == capLiveView && context.recording) info.operations &= ~opSet;
  // Replaces only the type that is reported; the operations still come from the row.
  if (auto type = overrides.reportedType.find(described.id); type != overrides.reportedType.end()) info.type = type->second;
  if (auto dropped = overrides.droppedOperations.find(described.id); dropped != overrides.droppedOperations.end()) {
    // Clears the bits named by the override and leaves the others. Dropping an operation the row
    // lacks has no effect, and a set operation already taken away by a recording stays away.
    info.operations &= ~dropped->second;
  }
  // Copies at most one character less than the array holds. As info starts zeroed, the last byte
  // stays zero and a description that is too long is cut but still terminated.
  std::strncpy(info.description, described.description, sizeof info.description - 1);
  return info;
}

}  // namespace

std::vector<MaidCapInfo> capabilityTable(const TableContext& context, const TableOverrides& overrides) {
  std::vector<MaidCapInfo> table;
  for (const CapabilityDefinition& described : kDefinitions) {
    // A removed capability is left out altogether, even when its presence condition holds.
    if (present(described, context) && !overrides.removed.contains(described.id)) {
      table.push_back(describe(described, context, overrides));
    }
  }
  return table;
}

// Applies the same tests as the full table but describes just the one row. An id that is unknown,
// belongs to another kind of object, is absent in this state or is removed by an override gives
// nullopt in each case, so callers cannot tell these apart.
std::optional<MaidCapInfo> capabilityEntry(const TableContext& context, const TableOverrides& overrides,
                                           std::uint32_t capability) {
  for (const CapabilityDefinition& described : kDefinitions) {
    if (described.id == capability && present(described, context) && !overrides.removed.contains(described.id)) {
      return describe(described, context, overrides);
    }
  }
  return std::nullopt;
}

}  // namespace maid_sim
