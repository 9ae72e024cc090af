// The library instance: start and end, references, camera list, sessions and object events.
#include "sim/edsdk/Library.h"

#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#include "win32/Win32.h"
#endif

namespace edsdk_sim {

// Runs the life of the one library instance and its object events. The interface calls here take
// mutex_, ask for an injected fault, check the reference and then work on state_. Ending a run
// happens in two steps: closeDown empties the session state under the lock, and stopWorkers ends
// the threads after it is released, because their jobs take the same lock. Each end raises the
// generation number, by which late pictures and events of the old run are recognised and
// discarded. Events go from postObjectEvent through a queue or the UI thread to
// deliverObjectEvent.
EdsSimTiming realisticTiming() {
  EdsSimTiming timing{};
  timing.exposureMicros = 200'000;
  timing.transferBytesPerSecond = 35'000'000;
  timing.liveViewFrameMicros = 33'333;
  timing.liveViewWarmupFrames = 3;
  timing.autoFocusMicros = 300'000;
  timing.movieWriteMicros = 500'000;
  timing.focusHoldMicros = 3'000'000;
  return timing;
}

EdsSimTiming withoutDelays(const EdsSimTiming& timing) {
  EdsSimTiming none{};
  none.focusHoldMicros = timing.focusHoldMicros;
  return none;
}

std::string defaultModelName(int camera) { return camera == 0 ? "Vendrasko Sim Camera A" : "Vendrasko Sim Camera B"; }

// A local static is built on the first call, even when several threads make it at once, and
// destroyed at program exit.
Library& library() {
  static Library instance;
  return instance;
}

Library::Library() {
#if defined(_WIN32)
  // The UI queue lives in another library; touching it now makes sure it outlives this one, so
  // background work still running at exit never posts into a destroyed queue.
  (void)win32::quitPosted();
#endif
  reset(Defaults::environment);
}

// Workers have to end before the members go, since their jobs use timeline_, state_ and mutex_.
Library::~Library() {
  std::vector<std::unique_ptr<Worker>> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers = closeDown();
  }
  stopWorkers(std::move(workers));
}

void Library::reset(Defaults defaults) {
  std::vector<std::unique_ptr<Worker>> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers = closeDown();
    // The number is carried into the fresh state. If it began again at 0, a later run could reach
    // the number of an old shot or event and accept it.
    const std::uint64_t generation = state_.generation;
    state_ = LibraryState{};
    state_.generation = generation;
    // Every slot is filled, not just the attached cameras, because body() dereferences its slot
    // without a check.
    for (int camera = 0; camera < kEdsSimMaxCameras; ++camera) {
      state_.cameras[static_cast<std::size_t>(camera)] =
          std::make_unique<CameraBody>(defaultModelName(camera), 0x5EED0000u + static_cast<unsigned>(camera));
    }
    if (defaults == Defaults::environment) applyEnvironment(state_);
  }
  stopWorkers(std::move(workers));
  // The timeline is not part of state_, so the fresh state above does not reset it.
  timeline_.useRealClock();
}

// The caller holds the lock. Settings, cards, records and faults are left alone, so they outlast
// terminate; only reset replaces them.
std::vector<std::unique_ptr<Worker>> Library::closeDown() {
  ++state_.generation;
  state_.initialized = false;
  state_.objects.clear();
  state_.pendingEvents.clear();
  std::vector<std::unique_ptr<Worker>> workers;
  for (auto& camera : state_.cameras) {
    // On the first reset, from the constructor, the slots are still empty.
    if (!camera) continue;
    camera->sessionOpen = false;
    camera->capacity.reset();
    camera->handler = {};
    camera->recording = {};
    camera->liveView.lastFrame = -1;
    // The move leaves the camera without a worker, so workerOf makes a new one when the next job
    // comes.
    if (camera->worker) workers.push_back(std::move(camera->worker));
  }
  return workers;
}

// Call without the lock. The interruption comes first so that a picture job still waiting for its
// exposure gives up instead of sitting out the delay.
void Library::stopWorkers(std::vector<std::unique_ptr<Worker>> workers) {
  timeline_.interruptWaits();
  workers.clear();
}

Worker& Library::workerOf(int camera) {
  auto& worker = body(camera).worker;
  if (!worker) worker = std::make_unique<Worker>();
  return *worker;
}

// An empty result means carry on. Callers test whether there is a result, not its value, so a
// fault of kEdsOk ends the call as a success that did nothing. The fault comes first and therefore
// also works before initialize.
std::optional<EdsError> Library::enter(Call call, EdsUInt32 selector) {
  if (const auto fault = state_.faults.take(call, selector)) return fault;
  if (!state_.initialized) return kEdsErrNotInitialized;
  return std::nullopt;
}

// Sets `camera` only on success. The order decides the answer: a reference of another type is an
// invalid handle, a camera no longer attached is not found, and only then does the session count.
EdsError Library::cameraOf(EdsBaseRef ref, bool needsSession, int& camera) {
  const auto* object = state_.objects.findAs<CameraObject>(ref);
  if (object == nullptr) return kEdsErrInvalidHandle;
  if (object->camera >= state_.attachedCameras) return kEdsErrDeviceNotFound;
  if (needsSession && !body(object->camera).sessionOpen) return kEdsErrSessionNotOpen;
  camera = object->camera;
  return kEdsOk;
}

// Does not use enter, which would refuse the call for the very state it is here to change. Starts
// are not counted: one terminate ends the run after any number of them.
EdsError Library::initialize() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto fault = state_.faults.take(Call::InitializeSDK)) return *fault;
  state_.initialized = true;
  return kEdsOk;
}

EdsError Library::terminate() {
  std::vector<std::unique_ptr<Worker>> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto error = enter(Call::TerminateSDK)) return *error;
    workers = closeDown();
  }
  stopWorkers(std::move(workers));
  return kEdsOk;
}

EdsError Library::release(EdsBaseRef ref) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::Release)) return *error;
  return state_.objects.release(ref) ? kEdsOk : kEdsErrInvalidHandle;
}

// The list keeps the camera count of this moment; later changes to attachedCameras do not reach
// it.
EdsError Library::getCameraList(EdsCameraListRef* list) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::GetCameraList)) return *error;
  if (list == nullptr) return kEdsErrInvalidPointer;
  *list = state_.objects.add(CameraListObject{state_.attachedCameras});
  return kEdsOk;
}

EdsError Library::getChildCount(EdsBaseRef ref, EdsUInt32* count) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::GetChildCount)) return *error;
  if (count == nullptr) return kEdsErrInvalidPointer;
  const auto* list = state_.objects.findAs<CameraListObject>(ref);
  if (list == nullptr) return kEdsErrInvalidHandle;
  *count = static_cast<EdsUInt32>(list->cameraCount);
  return kEdsOk;
}

EdsError Library::getChildAtIndex(EdsBaseRef ref, EdsInt32 index, EdsBaseRef* child) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::GetChildAtIndex)) return *error;
  if (child == nullptr) return kEdsErrInvalidPointer;
  const auto* list = state_.objects.findAs<CameraListObject>(ref);
  if (list == nullptr) return kEdsErrInvalidHandle;
  if (index < 0 || index >= list->cameraCount) return kEdsErrInvalidParameter;
  // With a list made for 2 cameras and 1 still attached, index 1 passes the check above and is
  // answered here as a missing device.
  if (index >= state_.attachedCameras) return kEdsErrDeviceNotFound;
  *child = state_.objects.retainCamera(index);
  return kEdsOk;
}

EdsError Library::getDeviceInfo(EdsCameraRef cameraRef, EdsDeviceInfo* info) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::GetDeviceInfo)) return *error;
  if (info == nullptr) return kEdsErrInvalidPointer;
  int camera = 0;
  if (const EdsError error = cameraOf(cameraRef, false, camera)) return error;
  // Clearing first and copying at most size - 1 characters keeps both texts zero-terminated; a
  // longer model name is cut.
  std::memset(info, 0, sizeof *info);
  const std::string port = "usb:sim/" + std::to_string(camera + 1);
  std::strncpy(info->portName, port.c_str(), sizeof info->portName - 1);
  std::strncpy(info->description, body(camera).model.c_str(), sizeof info->description - 1);
  info->deviceSubType = 1;
  return kEdsOk;
}

EdsError Library::openSession(EdsCameraRef cameraRef) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::OpenSession)) return *error;
  int camera = 0;
  if (const EdsError error = cameraOf(cameraRef, false, camera)) return error;
  body(camera).sessionOpen = true;
  return kEdsOk;
}

// A camera has one handler: a new one replaces the old, and a null function turns delivery off. No
// open session is needed.
EdsError Library::setObjectEventHandler(EdsCameraRef cameraRef, EdsObjectEvent event, EdsObjectEventHandler handler,
                                        EdsVoid* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::SetObjectEventHandler)) return *error;
  int camera = 0;
  if (const EdsError error = cameraOf(cameraRef, false, camera)) return error;
  if ((event & 0xFFFFFF00u) != kEdsObjectEventAll) return kEdsErrInvalidParameter;  // object events only
  body(camera).handler = {handler, event, context};
  return kEdsOk;
}

// The record is written when the event is raised, so it also lists events that no handler
// receives.
void Library::postObjectEvent(LibraryState& state, int camera, EdsObjectEvent event, std::uint64_t fileId) {
  EdsSimObjectEventRecord record{};
  record.camera = camera;
  record.event = event;
  // The name is copied now because takePicture may remove the file from the card right after this
  // call. For an unknown file it stays empty.
  if (const CardFile* file = state.cameras[static_cast<std::size_t>(camera)]->card.find(fileId)) {
    std::strncpy(record.fileName, file->name.c_str(), sizeof record.fileName - 1);
  }
  state.records.events.push_back(record);
  const std::uint64_t generation = state.generation;
#if defined(_WIN32)
  // As the maker's Windows library does: the event travels as a message of the UI thread.
  win32::postToUiThread(
      [this, generation, camera, event, fileId] { deliverObjectEvent(generation, camera, event, fileId); });
#else
  state.pendingEvents.push_back({++state.eventsRaised, generation, camera, event, fileId});
#endif
}

EdsError Library::getEvent() {
  std::uint64_t lastDue = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto error = enter(Call::GetEvent)) return *error;
    // With 5 events raised so far, a picture announced during a handler becomes event 6 and stays
    // queued. Without this limit, handlers that cause new events could keep the loop going.
    lastDue = state_.eventsRaised;
  }
  // One at a time, without the lock: a handler calls the library, a nested EdsGetEvent included,
  // which takes the next events in order. Events raised after this call began wait for a later one.
  for (;;) {
    PendingEvent next;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (state_.pendingEvents.empty() || state_.pendingEvents.front().sequence > lastDue) break;
      next = state_.pendingEvents.front();
      // Removed before delivery, so a nested call from the handler does not hand over the same
      // event again.
      state_.pendingEvents.pop_front();
    }
    deliverObjectEvent(next.generation, next.camera, next.event, next.fileId);
  }
  return kEdsOk;
}

void Library::deliverObjectEvent(std::uint64_t generation, int camera, EdsObjectEvent event, std::uint64_t fileId) {
  ObjectEventHandler handler;
  EdsBaseRef item = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An event can arrive after terminate or reset, or after its camera was detached; it is then
    // dropped silently.
    if (generation != state_.generation || camera >= state_.attachedCameras) return;
    handler = body(camera).handler;
    const bool wanted = handler.event == kEdsObjectEventAll || handler.event == event;
    // Tested before the item is added, so no reference is created that nobody would receive.
    if (handler.function == nullptr || !wanted) return;
    // A file deleted before its event arrived still gets its event; reading the item then fails.
    // Whether a real body still sends it is not known.
    if (fileId != 0) item = state_.objects.add(DirectoryItemObject{camera, fileId});
  }
  // The lock is free here because the handler may call the library, and mutex_ cannot be taken
  // twice by one thread. Nothing here releases `item`: it stays in the table until the handler
  // releases it or closeDown clears the table. It is null for an event without a file.
  handler.function(event, item, handler.context);
}

}  // namespace edsdk_sim
