// Property reads, writes and descriptors, and what a write sets going in the camera.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "sim/edsdk/Library.h"

namespace edsdk_sim {
namespace {

// Picks the table by the kind of object the reference holds. Null covers both an id missing from
// that table and an object with no table at all, such as a stream, so callers answer the two cases
// alike.
const PropertyDefinition* definitionOf(const Object& object, EdsPropertyID id) {
  if (std::holds_alternative<CameraObject>(object)) return cameraProperty(id);
  if (std::holds_alternative<EvfImageObject>(object)) return evfImageProperty(id);
  return nullptr;
}

}  // namespace

EdsError Library::getPropertySize(EdsBaseRef ref, EdsPropertyID id, EdsDataType* type, EdsUInt32* size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::GetPropertySize, id)) return *error;
  if (type == nullptr || size == nullptr) return kEdsErrInvalidPointer;
  const Object* object = state_.objects.find(ref);
  if (object == nullptr) return kEdsErrInvalidHandle;
  int camera = 0;
  // Only a camera reference goes through cameraOf, and only for its error: the index is not used
  // here. This check comes before the table result is examined, so a camera error wins over an
  // unknown property.
  if (std::holds_alternative<CameraObject>(*object)) {
    if (const EdsError error = cameraOf(ref, true, camera)) return error;
  }
  const PropertyDefinition* described = definitionOf(*object, id);
  if (described == nullptr) return kEdsErrPropertyUnavailable;
  *type = described->type;
  *size = described->size;
  return kEdsOk;
}

EdsError Library::getPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsUInt32 size, EdsVoid* data) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::GetPropertyData, id)) return *error;
  if (data == nullptr) return kEdsErrInvalidPointer;
  const Object* object = state_.objects.find(ref);
  if (object == nullptr) return kEdsErrInvalidHandle;
  const PropertyDefinition* described = definitionOf(*object, id);
  // Image objects are answered here in full, before cameraOf, which would be given a reference
  // that is no camera. Until downloadEvfImage has set hasFrame, even a known property is
  // unavailable.
  if (const auto* image = std::get_if<EvfImageObject>(object)) {
    if (described == nullptr || !image->hasFrame) return kEdsErrPropertyUnavailable;
    if (size != described->size) return kEdsErrWrongPropertySize;
    if (id == kEdsPropEvfCoordinateSystem) std::memcpy(data, &image->coordinateSystem, sizeof image->coordinateSystem);
    if (id == kEdsPropEvfZoomRect) std::memcpy(data, &image->zoomRect, sizeof image->zoomRect);
    return kEdsOk;
  }
  int camera = 0;
  if (const EdsError error = cameraOf(ref, true, camera)) return error;
  if (described == nullptr) return kEdsErrPropertyUnavailable;
  // Whether a real library also takes a buffer larger than the property is not known.
  if (size != described->size) return kEdsErrWrongPropertySize;
  if (id == kEdsPropFocusInfo) {
    // The size check above guarantees the buffer holds a whole EdsFocusInfo. The other entries in
    // the camera table are 4 bytes, so the branch below can copy a single EdsUInt32.
    fillFocusInfo(camera, *static_cast<EdsFocusInfo*>(data));
  } else {
    const EdsUInt32 value = body(camera).properties.value(id);
    std::memcpy(data, &value, sizeof value);
  }
  return kEdsOk;
}

// Records each call, refused ones included. The checks sit in a lambda so that their early returns
// end in one result, which is stored in the record before it is appended.
EdsError Library::setPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsUInt32 size, const EdsVoid* data) {
  std::lock_guard<std::mutex> lock(mutex_);
  EdsSimPropertyWrite record{-1, id, size, 0, kEdsOk};
  // The value is taken before any check so that a refused write shows it too. A size of 2 is too
  // short to read from, so the record keeps value 0; a size of 8 records the first four bytes.
  if (data != nullptr && size >= sizeof(EdsUInt32)) std::memcpy(&record.value, data, sizeof record.value);
  const auto* cameraObject = state_.objects.findAs<CameraObject>(ref);
  if (cameraObject != nullptr) record.camera = cameraObject->camera;

  record.result = [&]() -> EdsError {
    if (const auto error = enter(Call::SetPropertyData, id)) return *error;
    if (data == nullptr) return kEdsErrInvalidPointer;
    const Object* object = state_.objects.find(ref);
    if (object == nullptr) return kEdsErrInvalidHandle;
    // An image object knows its own properties but takes no writes: its zoom rectangle gives
    // kEdsErrInvalidParameter, an id outside its table kEdsErrPropertyUnavailable.
    if (cameraObject == nullptr) return definitionOf(*object, id) == nullptr ? kEdsErrPropertyUnavailable : kEdsErrInvalidParameter;
    int camera = 0;
    if (const EdsError error = cameraOf(ref, true, camera)) return error;
    const PropertyDefinition* described = cameraProperty(id);
    if (described == nullptr) return kEdsErrPropertyUnavailable;
    if (!described->writable) return kEdsErrInvalidParameter;
    if (size != described->size) return kEdsErrWrongPropertySize;
    return writeProperty(camera, *described, record.value);
  }();
  state_.records.propertyWrites.push_back(record);
  return record.result;
}

// Expects the mutex to be held, as setPropertyData does. The checks run first, then the effect on
// the camera, and the value is stored last, so a refused write leaves the old value readable.
EdsError Library::writeProperty(int camera, const PropertyDefinition& described, EdsUInt32 value) {
  CameraBody& target = body(camera);
  if (described.listed && !target.properties.listContains(described.id, value)) return kEdsErrInvalidParameter;
  if (described.accepts != nullptr && !described.accepts(value)) return kEdsErrInvalidParameter;
  // Whether a real body refuses a quality change during a recording is not known.
  if (target.recording.on && described.id == kEdsPropImageQuality) return kEdsErrDeviceBusy;
  switch (described.id) {
    case kEdsPropEvfOutputDevice:
      setOutputDevice(camera, value);
      break;
    case kEdsPropRecord:
      // isRecordState has already limited the value to start or stop, so anything but start means
      // stop. A refusal returns before the value is stored.
      if (const EdsError refused = value == kEdsRecordStart ? startRecording(camera) : stopRecording(camera))
        return refused;
      break;
    default:
      break;
  }
  target.properties.setValue(described.id, value);
  return kEdsOk;
}

// Only the change from off to on begins a new run. Going from PC alone to PC and camera together
// leaves the start time and frame count as they are.
void Library::setOutputDevice(int camera, EdsUInt32 value) {
  LiveViewState& liveView = body(camera).liveView;
  const bool toPc = (value & kEdsEvfOutputPC) != 0;
  if (toPc && !liveView.on) {
    liveView.on = true;
    liveView.startMicros = timeline_.nowMicros();
    // downloadEvfImage adds 1 to this, so the run begins at frame 0.
    liveView.lastFrame = -1;
    liveView.warmupLeft = static_cast<int>(state_.timing.liveViewWarmupFrames);
  }
  if (!toPc) liveView.on = false;
}

EdsError Library::getPropertyDesc(EdsBaseRef ref, EdsPropertyID id, EdsPropertyDesc* desc) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::GetPropertyDesc, id)) return *error;
  if (desc == nullptr) return kEdsErrInvalidPointer;
  int camera = 0;
  if (const EdsError error = cameraOf(ref, true, camera)) return error;
  const PropertyDefinition* described = cameraProperty(id);
  if (described == nullptr) return kEdsErrPropertyUnavailable;
  // Zeroing first means an unlisted property returns with form and numElements at 0.
  std::memset(desc, 0, sizeof *desc);
  desc->access = described->writable ? 1 : 0;
  if (!described->listed) return kEdsOk;
  const auto& values = body(camera).properties.list(id);
  desc->form = 1;  // a list of values
  // The array in the descriptor has a fixed size; a longer list is cut to fit, and the copy below
  // uses the reduced count.
  desc->numElements = static_cast<EdsInt32>(std::min<std::size_t>(values.size(), std::size(desc->values)));
  std::copy_n(values.begin(), desc->numElements, desc->values);
  return kEdsOk;
}

}  // namespace edsdk_sim
