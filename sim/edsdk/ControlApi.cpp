// The test-control functions of EdsSim.h: they reach the library state under its lock and never
// go through the Canon interface.
#include <algorithm>
#include <cstring>

#include "sim/edsdk/EdsSim.h"
#include "sim/edsdk/Library.h"

#if defined(_WIN32)
// On Windows a function has to be marked for export to be reachable from outside the DLL. C
// linkage keeps its name plain, so a test can link to it by that name.
#define EDS_SIM_EXPORT extern "C" __declspec(dllexport)
#else
// Keeps the function visible even when the library is built with hidden visibility as its default.
#define EDS_SIM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using edsdk_sim::CameraBody;
using edsdk_sim::LibraryState;
using edsdk_sim::library;

namespace {

// The limit is kEdsSimMaxCameras and not the number attached. Camera 1 is accepted while only one
// camera is attached, so a test can set it up before it calls EdsSimAttachCameras(2).
bool validCamera(int camera) { return camera >= 0 && camera < kEdsSimMaxCameras; }

// Makes no check of its own: callers run validCamera first, because an index outside the array is
// undefined behaviour. The reference points into the locked state and must not be kept once the
// lock is let go.
CameraBody& cameraIn(LibraryState& state, int camera) { return *state.cameras[static_cast<std::size_t>(camera)]; }

// Runs `f` on a camera's state under the lock, after checking the camera number.
template <typename F>
EdsError withCamera(int camera, F&& f) {
  // The check needs no state, so a bad number is answered before the lock is taken and `f` never
  // runs.
  if (!validCamera(camera)) return kEdsErrInvalidParameter;
  // `f` has finished when this returns, since its result is the return value. That is why callers
  // may capture their arguments and locals by reference.
  return library().locked([&](LibraryState& state) -> EdsError { return f(cameraIn(state, camera)); });
}

// Copies record `index` of one of the record lists.
template <typename Record, typename Select>
EdsError copyRecord(int index, Record* out, Select select) {
  if (out == nullptr) return kEdsErrInvalidPointer;
  return library().locked([&](LibraryState& state) -> EdsError {
    // Bound by reference, so one record is copied and not the whole list. `select` has to return a
    // reference for this, hence the `-> auto&` on the lambdas below.
    const std::vector<Record>& records = select(state.records);
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // 3 records, 0 to 2 pass and 3 is refused; an empty list refuses every index.
    if (index < 0 || static_cast<std::size_t>(index) >= records.size()) return kEdsErrInvalidParameter;
    *out = records[static_cast<std::size_t>(index)];
    return kEdsOk;
  });
}

// Counting and fetching take the lock separately, so the list can change in between. After a count
// of 5, an EdsSimClearRecords makes fetching index 4 answer kEdsErrInvalidParameter.
template <typename Select>
int countRecords(Select select) {
  return library().locked([&](LibraryState& state) { return static_cast<int>(select(state.records).size()); });
}

// `result` is not checked: kEdsOk is accepted too, and makes the function report success without
// doing its work.
EdsError injectFault(const char* function, EdsUInt32 selector, EdsError result, int times) {
  if (function == nullptr) return kEdsErrInvalidPointer;
  const auto call = edsdk_sim::callNamed(function);
  // -1 is kEdsSimAlways and passes, while 0 and -2 are refused. Faults::take counts down positive
  // numbers only, so a stored 0 would never run out.
  if (!call || times == 0 || times < kEdsSimAlways) return kEdsErrInvalidParameter;
  library().locked([&](LibraryState& state) { state.faults.add(*call, selector, result, times); });
  return kEdsOk;
}

}  // namespace

// Settings a test needs have to be made after this call, since it puts the defaults back.
EDS_SIM_EXPORT void EdsSimReset(void) { library().reset(edsdk_sim::Library::Defaults::test); }

EDS_SIM_EXPORT EdsError EdsSimAttachCameras(int count) {
  if (count < 0 || count > kEdsSimMaxCameras) return kEdsErrInvalidParameter;
  // Changes the count alone; the camera bodies keep their settings and card files.
  library().locked([count](LibraryState& state) { state.attachedCameras = count; });
  return kEdsOk;
}

EDS_SIM_EXPORT int EdsSimAttachedCameras(void) {
  return library().locked([](LibraryState& state) { return state.attachedCameras; });
}

EDS_SIM_EXPORT EdsError EdsSimSetModelName(int camera, const char* name) {
  if (name == nullptr) return kEdsErrInvalidPointer;
  return withCamera(camera, [name](CameraBody& body) {
    // strnlen stops at the limit, so a longer name is cut there and not read any further. The
    // limit leaves room for the terminating zero in EdsDeviceInfo.
    body.model.assign(name, strnlen(name, sizeof(EdsDeviceInfo::description) - 1));
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimSetSeed(int camera, std::uint64_t seed) {
  return withCamera(camera, [seed](CameraBody& body) {
    body.random.seed(seed);
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimSetPropertyValue(int camera, EdsPropertyID id, EdsUInt32 value) {
  const edsdk_sim::PropertyDefinition* described = edsdk_sim::cameraProperty(id);
  // The value is passed as one EdsUInt32, so a property of another type is refused as if the
  // camera did not have it. This comes before the camera check: an unknown property on camera 7
  // answers kEdsErrPropertyUnavailable.
  if (described == nullptr || described->type != kEdsDataTypeUInt32) return kEdsErrPropertyUnavailable;
  return withCamera(camera, [id, value](CameraBody& body) {
    body.properties.setValue(id, value);
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimGetPropertyValue(int camera, EdsPropertyID id, EdsUInt32* value) {
  if (value == nullptr) return kEdsErrInvalidPointer;
  const edsdk_sim::PropertyDefinition* described = edsdk_sim::cameraProperty(id);
  // Accepts the same properties as the setter. On an error `*value` is left as it was.
  if (described == nullptr || described->type != kEdsDataTypeUInt32) return kEdsErrPropertyUnavailable;
  return withCamera(camera, [id, value](CameraBody& body) {
    *value = body.properties.value(id);
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimSetPropertyDesc(int camera, EdsPropertyID id, const EdsInt32* values, int count) {
  const edsdk_sim::PropertyDefinition* described = edsdk_sim::cameraProperty(id);
  // A property without a list of values is refused here even though the camera has it.
  if (described == nullptr || !described->listed) return kEdsErrPropertyUnavailable;
  // The limit is taken from the array in EdsPropertyDesc, so an accepted list fits the structure
  // that reports it.
  if (count < 0 || count > static_cast<int>(std::size(EdsPropertyDesc{}.values))) return kEdsErrInvalidParameter;
  // Null is allowed with a count of 0, which sets an empty list.
  if (values == nullptr && count > 0) return kEdsErrInvalidPointer;
  // Copied before the lock is taken, then moved into the camera. The caller's array is not needed
  // after the call.
  std::vector<EdsInt32> list(values, values + count);
  return withCamera(camera, [id, &list](CameraBody& body) {
    body.properties.setList(id, std::move(list));
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimSetEvfCoordinates(int camera, EdsSize coordinateSystem, EdsRect zoomRect) {
  // Only the coordinate system is checked. The zoom rectangle is stored as given, so a test can
  // also place it outside the coordinate system.
  if (coordinateSystem.width <= 0 || coordinateSystem.height <= 0) return kEdsErrInvalidParameter;
  return withCamera(camera, [&](CameraBody& body) {
    body.coordinateSystem = coordinateSystem;
    body.zoomRect = zoomRect;
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimSetFocusInfo(int camera, const EdsFocusInfo* info) {
  return withCamera(camera, [info](CameraBody& body) {
    // Null is a request here and not an error: it removes the override.
    if (info == nullptr) {
      body.focusOverride.reset();
    } else {
      body.focusOverride = *info;
    }
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimSetTiming(const EdsSimTiming* timing) {
  if (timing == nullptr) return kEdsErrInvalidPointer;
  // Replaces the whole structure. To change one delay, read the values with EdsSimGetTiming,
  // change that field and pass them back.
  library().locked([timing](LibraryState& state) { state.timing = *timing; });
  return kEdsOk;
}

EDS_SIM_EXPORT EdsError EdsSimGetTiming(EdsSimTiming* timing) {
  if (timing == nullptr) return kEdsErrInvalidPointer;
  *timing = library().locked([](LibraryState& state) { return state.timing; });
  return kEdsOk;
}

EDS_SIM_EXPORT void EdsSimSetNoDelays(void) {
  // Starts from the timing in force now, read and written under one lock. A later EdsSimSetTiming
  // brings delays back.
  library().locked([](LibraryState& state) { state.timing = edsdk_sim::withoutDelays(state.timing); });
}

EDS_SIM_EXPORT EdsError EdsSimSetImageScale(int divisor) {
  // Zero is refused because the value divides. With 10, a Large picture of 6000 x 4000 becomes 600
  // x 400; 1 keeps the full size.
  if (divisor < 1 || divisor > 100) return kEdsErrInvalidParameter;
  library().locked([divisor](LibraryState& state) { state.scaleDivisor = divisor; });
  return kEdsOk;
}

// The clock functions call the timeline directly and not through locked().
EDS_SIM_EXPORT void EdsSimUseManualClock(std::uint64_t startMicros) { library().timeline().useManualClock(startMicros); }
EDS_SIM_EXPORT void EdsSimUseRealClock(void) { library().timeline().useRealClock(); }
// A manual clock started at 1000000 and advanced by 200000, the default exposure time, reads
// 1200000.
EDS_SIM_EXPORT void EdsSimAdvanceClock(std::uint64_t micros) { library().timeline().advance(micros); }
EDS_SIM_EXPORT std::uint64_t EdsSimClockMicros(void) { return library().timeline().nowMicros(); }

EDS_SIM_EXPORT EdsError EdsSimFailCall(const char* function, EdsError result, int times) {
  return injectFault(function, kEdsSimAnySelector, result, times);
}

EDS_SIM_EXPORT EdsError EdsSimFailCallFor(const char* function, EdsUInt32 selector, EdsError result, int times) {
  return injectFault(function, selector, result, times);
}

EDS_SIM_EXPORT void EdsSimClearFaults(void) {
  library().locked([](LibraryState& state) { state.faults.clear(); });
}

EDS_SIM_EXPORT EdsError EdsSimSetFramesNotReady(int camera, int count) {
  if (count < 0) return kEdsErrInvalidParameter;
  return withCamera(camera, [count](CameraBody& body) {
    // Overwrites the count and does not add to it: 3 followed by 2 leaves 2, and 0 cancels the
    // rest.
    body.liveView.notReadyLeft = count;
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimSuppressNextCaptureEvents(int camera) {
  return withCamera(camera, [](CameraBody& body) {
    // A flag and not a counter: setting it twice before a capture is the same as setting it once.
    body.suppressNextCaptureEvents = true;
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimFailNextTransfer(int camera, std::uint64_t bytes, EdsError error) {
  return withCamera(camera, [&](CameraBody& body) {
    // The stall time is a separate field, so the same download can be made to stall and then break
    // off, whichever was set first.
    body.nextTransfer.failAfterBytes = bytes;
    body.nextTransfer.failure = error;
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimStallNextTransfer(int camera, std::uint64_t micros) {
  return withCamera(camera, [&](CameraBody& body) {
    body.nextTransfer.stallMicros = micros;
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimDeleteNextCaptureFiles(int camera) {
  return withCamera(camera, [](CameraBody& body) {
    body.deleteNextCaptureFiles = true;
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimDeleteCardFile(int camera, const char* name) {
  if (name == nullptr) return kEdsErrInvalidPointer;
  return withCamera(camera, [name](CameraBody& body) {
    const edsdk_sim::CardFile* file = body.card.findByName(name);
    // `&&` stops at a null `file`, so the id is read only from a file that was found. Success also
    // needs the removal itself to work.
    return file != nullptr && body.card.remove(file->id) ? kEdsOk : kEdsErrInvalidParameter;
  });
}

EDS_SIM_EXPORT EdsError EdsSimRecordAnywhere(int camera) {
  return withCamera(camera, [](CameraBody& body) {
    body.recordsAnywhere = true;
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimQueueFileName(int camera, const char* name) {
  if (name == nullptr) return kEdsErrInvalidPointer;
  return withCamera(camera, [name](CameraBody& body) {
    // A RAW+JPEG shot uses two entries, so queue the RAW name first and the JPEG name second.
    body.queuedFileNames.emplace_back(name, strnlen(name, sizeof(EdsDirectoryItemInfo::fileName) - 1));
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimPressBodyShutter(int camera) {
  if (!validCamera(camera)) return kEdsErrInvalidParameter;
  // The check above lets a camera through that is not attached; the library answers for that case.
  return library().pressBodyShutter(camera);
}

EDS_SIM_EXPORT EdsError EdsSimAddCardFile(int camera, const char* name, const void* data, std::uint64_t size) {
  if (name == nullptr || (data == nullptr && size > 0)) return kEdsErrInvalidPointer;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The caller's bytes are copied before the lock is taken, so a large file does not hold it. Null
  // data with size 0 gives an empty file.
  auto file = std::make_shared<const edsdk_sim::Bytes>(bytes, bytes + size);
  return withCamera(camera, [&](CameraBody& body) {
    body.card.add(name, edsdk_sim::FileKind::Other, edsdk_sim::FileLocation::Card, std::move(file));
    return kEdsOk;
  });
}

EDS_SIM_EXPORT EdsError EdsSimPostObjectEvent(int camera, EdsObjectEvent event, const char* cardFileName) {
  if (!validCamera(camera)) return kEdsErrInvalidParameter;
  // Finding the file and posting the event share one lock, so the file cannot be removed in
  // between.
  return library().locked([&](LibraryState& state) -> EdsError {
    // An id of 0 means an event without an item.
    std::uint64_t fileId = 0;
    if (cardFileName != nullptr) {
      const edsdk_sim::CardFile* file = cameraIn(state, camera).card.findByName(cardFileName);
      if (file == nullptr) return kEdsErrInvalidParameter;
      fileId = file->id;
    }
    library().postObjectEvent(state, camera, event, fileId);
    return kEdsOk;
  });
}

EDS_SIM_EXPORT int EdsSimCommandCount(void) {
  return countRecords([](auto& records) -> auto& { return records.commands; });
}
EDS_SIM_EXPORT EdsError EdsSimGetCommand(int index, EdsSimCommandRecord* record) {
  return copyRecord(index, record, [](auto& records) -> auto& { return records.commands; });
}
EDS_SIM_EXPORT int EdsSimPropertyWriteCount(void) {
  return countRecords([](auto& records) -> auto& { return records.propertyWrites; });
}
EDS_SIM_EXPORT EdsError EdsSimGetPropertyWrite(int index, EdsSimPropertyWrite* record) {
  return copyRecord(index, record, [](auto& records) -> auto& { return records.propertyWrites; });
}
EDS_SIM_EXPORT int EdsSimCapacityCount(void) {
  return countRecords([](auto& records) -> auto& { return records.capacities; });
}
EDS_SIM_EXPORT EdsError EdsSimGetCapacity(int index, EdsSimCapacityRecord* record) {
  return copyRecord(index, record, [](auto& records) -> auto& { return records.capacities; });
}
EDS_SIM_EXPORT int EdsSimObjectEventCount(void) {
  return countRecords([](auto& records) -> auto& { return records.events; });
}
EDS_SIM_EXPORT EdsError EdsSimGetObjectEvent(int index, EdsSimObjectEventRecord* record) {
  return copyRecord(index, record, [](auto& records) -> auto& { return records.events; });
}
EDS_SIM_EXPORT int EdsSimDeletedItemCount(void) {
  return countRecords([](auto& records) -> auto& { return records.deletedItems; });
}

EDS_SIM_EXPORT EdsError EdsSimGetDeletedItem(int index, char* name, std::size_t nameSize) {
  // A size of 0 has no room for the terminating zero, and `nameSize - 1` below would wrap around.
  if (name == nullptr || nameSize == 0) return kEdsErrInvalidPointer;
  std::string deleted;
  const EdsError error = copyRecord(index, &deleted, [](auto& records) -> auto& { return records.deletedItems; });
  if (error != kEdsOk) return error;
  // A longer name is cut and still terminated: "IMG_0001.JPG" with a nameSize of 5 gives "IMG_".
  const std::size_t length = std::min(deleted.size(), nameSize - 1);
  std::memcpy(name, deleted.data(), length);
  name[length] = '\0';
  return kEdsOk;
}

EDS_SIM_EXPORT void EdsSimClearRecords(void) {
  // Empties all record lists in one step, so their indexes start at 0 again.
  library().locked([](LibraryState& state) { state.records = {}; });
}

EDS_SIM_EXPORT int EdsSimLiveReferenceCount(void) {
  return library().locked([](LibraryState& state) { return state.objects.liveCount(); });
}

EDS_SIM_EXPORT int EdsSimOpenStreamCount(void) {
  return library().locked([](LibraryState& state) { return state.objects.streamCount(); });
}

EDS_SIM_EXPORT std::int64_t EdsSimGetCardFile(int camera, const char* name, void* buffer, std::uint64_t bufferSize) {
  if (!validCamera(camera) || name == nullptr) return -1;
  return library().locked([&](LibraryState& state) -> std::int64_t {
    const edsdk_sim::CardFile* file = cameraIn(state, camera).card.findByName(name);
    if (file == nullptr) return -1;
    // Copied under the lock because `file` points into the camera's card. The template argument is
    // spelled out since size() may have a different type from bufferSize.
    if (buffer != nullptr) std::memcpy(buffer, file->bytes->data(), std::min<std::uint64_t>(bufferSize, file->bytes->size()));
    // The full size is returned even when less was copied: a 5000-byte file and a 1000-byte buffer
    // copy 1000 and return 5000.
    return static_cast<std::int64_t>(file->bytes->size());
  });
}

EDS_SIM_EXPORT int EdsSimCameraHoldsFile(int camera, const char* name) {
  if (!validCamera(camera) || name == nullptr) return 0;
  return library().locked([&](LibraryState& state) {
    const edsdk_sim::CardFile* file = cameraIn(state, camera).card.findByName(name);
    // A file found as Transferred counts as not held, although EdsSimGetCardFile can still read
    // it.
    return file != nullptr && file->location != edsdk_sim::FileLocation::Transferred ? 1 : 0;
  });
}

EDS_SIM_EXPORT int EdsSimCardFileCount(int camera) {
  // A bad camera number gives 0, the same answer as an empty card.
  if (!validCamera(camera)) return 0;
  return library().locked([camera](LibraryState& state) { return cameraIn(state, camera).card.countOnCard(); });
}
