// The one instance of the simulated Canon library: its lock, its state and every operation of
// the Canon interface. The exported functions only forward here; the test-control functions
// reach the state through locked(). Like the vendor's library, the Canon interface expects one
// calling thread at a time; the library's own threads only render and raise object events,
// which reach the program inside EdsGetEvent (on Windows: through the UI thread's messages).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "edsdk/EdsApi.h"
#include "sim/edsdk/CameraBody.h"
#include "sim/edsdk/EdsSim.h"
#include "sim/edsdk/Faults.h"
#include "sim/edsdk/Objects.h"
#include "sim/edsdk/Timeline.h"

namespace edsdk_sim {

// What the program did, for tests to read back.
struct Records {
  std::vector<EdsSimCommandRecord> commands;
  std::vector<EdsSimPropertyWrite> propertyWrites;
  std::vector<EdsSimCapacityRecord> capacities;
  std::vector<EdsSimObjectEventRecord> events;
  std::vector<std::string> deletedItems;
};

EdsSimTiming realisticTiming();
// Every delay zero, no warm-up frames; how long focus holds is not a delay and stays.
EdsSimTiming withoutDelays(const EdsSimTiming& timing);

// An object event raised and not yet handed over by EdsGetEvent.
struct PendingEvent {
  std::uint64_t sequence = 0;  // counts every event raised
  std::uint64_t generation = 0;
  int camera = 0;
  EdsObjectEvent event = 0;
  std::uint64_t fileId = 0;
};

struct LibraryState {
  bool initialized = false;
  std::uint64_t generation = 0;  // changes when the library terminates or resets
  int attachedCameras = 1;
  std::array<std::unique_ptr<CameraBody>, kEdsSimMaxCameras> cameras;
  ObjectTable objects;
  Faults faults;
  Records records;
  std::deque<PendingEvent> pendingEvents;  // in the order they happened
  std::uint64_t eventsRaised = 0;
  EdsSimTiming timing = realisticTiming();
  int scaleDivisor = 1;
};

class Library {
 public:
  Library();
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The Canon interface.
  EdsError initialize();
  EdsError terminate();
  EdsError release(EdsBaseRef ref);
  EdsError getChildCount(EdsBaseRef ref, EdsUInt32* count);
  EdsError getChildAtIndex(EdsBaseRef ref, EdsInt32 index, EdsBaseRef* child);
  EdsError getPropertySize(EdsBaseRef ref, EdsPropertyID id, EdsDataType* type, EdsUInt32* size);
  EdsError getPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsUInt32 size, EdsVoid* data);
  EdsError setPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsUInt32 size, const EdsVoid* data);
  EdsError getPropertyDesc(EdsBaseRef ref, EdsPropertyID id, EdsPropertyDesc* desc);
  EdsError getCameraList(EdsCameraListRef* list);
  EdsError getDeviceInfo(EdsCameraRef camera, EdsDeviceInfo* info);
  EdsError openSession(EdsCameraRef camera);
  EdsError sendCommand(EdsCameraRef camera, EdsCameraCommand command, EdsInt32 param);
  EdsError setCapacity(EdsCameraRef camera, EdsCapacity capacity);
  EdsError getDirectoryItemInfo(EdsDirectoryItemRef item, EdsDirectoryItemInfo* info);
  EdsError deleteDirectoryItem(EdsDirectoryItemRef item);
  EdsError download(EdsDirectoryItemRef item, EdsUInt64 size, EdsStreamRef stream);
  EdsError downloadComplete(EdsDirectoryItemRef item);
  EdsError createFileStream(const EdsChar* fileName, EdsUInt32 disposition, EdsUInt32 access, EdsStreamRef* stream);
  EdsError createMemoryStream(EdsUInt64 size, EdsStreamRef* stream);
  EdsError getPointer(EdsStreamRef stream, EdsVoid** pointer);
  EdsError getLength(EdsStreamRef stream, EdsUInt64* length);
  EdsError setProgressCallback(EdsBaseRef ref, EdsProgressCallback callback, EdsUInt32 option, EdsVoid* context);
  EdsError createEvfImageRef(EdsStreamRef stream, EdsEvfImageRef* image);
  EdsError downloadEvfImage(EdsCameraRef camera, EdsEvfImageRef image);
  EdsError setObjectEventHandler(EdsCameraRef camera, EdsObjectEvent event, EdsObjectEventHandler handler,
                                 EdsVoid* context);
  EdsError getEvent();

  // Test control.
  template <typename F>
  auto locked(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(state_);
  }
  // Built-in defaults; with `fromEnvironment`, then the environment variables on top.
  enum class Defaults { test, environment };
  void reset(Defaults defaults);
  Timeline& timeline() { return timeline_; }
  // Raises an object event for a file of the camera (0: none); the caller holds the lock.
  void postObjectEvent(LibraryState& state, int camera, EdsObjectEvent event, std::uint64_t fileId);
  // The camera's own shutter button: a picture the program did not command.
  EdsError pressBodyShutter(int camera);

 private:
  using Lock = std::unique_lock<std::mutex>;

  // The checks every call starts with: an injected fault, then an initialised library.
  std::optional<EdsError> enter(Call call, EdsUInt32 selector = kAnySelector);
  // The attached camera a reference names, or the error to answer.
  EdsError cameraOf(EdsBaseRef ref, bool needsSession, int& camera);
  CameraBody& body(int camera) { return *state_.cameras[static_cast<std::size_t>(camera)]; }
  Worker& workerOf(int camera);
  // Ends the session state of every camera and hands over their background threads, which the
  // caller stops after letting go of the lock.
  std::vector<std::unique_ptr<Worker>> closeDown();
  void stopWorkers(std::vector<std::unique_ptr<Worker>> workers);

  EdsError writeProperty(int camera, const PropertyDefinition& described, EdsUInt32 value);
  void setOutputDevice(int camera, EdsUInt32 value);
  EdsError runCommand(int camera, EdsCameraCommand command, EdsInt32 param);
  EdsError takePicture(int camera);
  // A body records to its card with its movie output on (the camera's screen or the PC), and
  // stops only a recording that runs; otherwise kEdsErrDeviceBusy.
  EdsError startRecording(int camera);
  EdsError stopRecording(int camera);
  // False once the library was terminated or reset after `generation`.
  bool stillCurrent(std::uint64_t generation);
  void fillFocusInfo(int camera, EdsFocusInfo& info);
  // Runs on the UI thread: hands the event to the camera's handler, unless the library was
  // terminated or reset since it was raised.
  void deliverObjectEvent(std::uint64_t generation, int camera, EdsObjectEvent event, std::uint64_t fileId);

  std::mutex mutex_;
  LibraryState state_;
  Timeline timeline_;
};

// The library instance, made on first use.
Library& library();

// Default model names and the environment variables a person running the program sets.
std::string defaultModelName(int camera);
void applyEnvironment(LibraryState& state);

}  // namespace edsdk_sim
