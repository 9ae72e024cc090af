// The Canon interface functions. Each checks the library's state and its references, then hands
// the camera's part to the body's worker and waits for it.
#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "Commands.h"
#include "Discovery.h"
#include "Library.h"
#include "LiveView.h"
#include "Properties.h"
#include "Transfer.h"
#include "Widgets.h"
#include "win32/HostPath.h"

using namespace realeds;

// C linkage keeps the exported names unmangled, and default visibility keeps them findable even
// when the rest of the library is built with hidden symbols.
#define EDS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Neither atomic nor locked, so code running on a body's worker must not read it; a worker reaches
// the program's side through postToProgram instead.
bool started = false;  // the program's thread only

// One body per port however often the cameras are listed: two workers must never share a port.
std::map<std::string, std::weak_ptr<Body>>& bodies() {
  // Weak entries, so the map never keeps a body alive by itself: the camera and directory item
  // objects do. An expired entry stays under its port until bodyFor replaces it.
  static std::map<std::string, std::weak_ptr<Body>> known;
  return known;
}

// Returns the port's living body, or makes a new one when there was none, when its last owner let
// it go, or when it is gone. Cameras that still hold a gone body keep that one and go on failing;
// only cameras listed afterwards get the new one.
std::shared_ptr<Body> bodyFor(const BodyAddress& found) {
  std::weak_ptr<Body>& known = bodies()[found.port];
  std::shared_ptr<Body> body = known.lock();
  if (!body || body->gone()) {
    body = std::make_shared<Body>(found.port, found.model);
    known = body;
  }
  return body;
}

// A file the body announced reaches the program's object-event handler inside EdsGetEvent.
void announce(EdsCameraRef cameraRef, const std::shared_ptr<Body>& body, const BodyFile& file) {
  // Time passes between queueing and delivery, so the reference is looked up again: the program
  // may have released the camera meanwhile. Comparing the body as well drops an announcement whose
  // reference now stands for a camera on another body.
  auto* camera = living<CameraObject>(cameraRef, ObjectKind::camera);
  if (camera == nullptr || camera->body != body || camera->objectHandler == nullptr) return;
  // Two separate decisions come from saveTo. Camera gives an item-created event and host a
  // transfer request with the item marked for removal once complete; any other value also gives a
  // transfer request, but the card's copy is kept.
  const bool forHost = camera->saveTo == kEdsSaveToHost;
  const EdsObjectEvent event = camera->saveTo == kEdsSaveToCamera ? kEdsObjectEventDirItemCreated
                                                                   : kEdsObjectEventDirItemRequestTransfer;
  EdsBaseRef item = track(std::make_unique<DirectoryItemObject>(body, file, forHost));
  // The item's reference passes to the handler with the event; nothing here releases it
  // afterwards.
  camera->objectHandler(event, item, camera->objectContext);
}

// Returns from the function that uses it, so it fits only functions whose result is an EdsError.
#define REQUIRE_STARTED() \
  if (!started) return kEdsErrNotInitialized

}  // namespace

// Starts are not counted: after two of them a single EdsTerminateSDK still ends the library.
EDS_EXPORT EdsError EDSAPI EdsInitializeSDK() {
  started = true;
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsTerminateSDK() {
  if (!started) return kEdsErrNotInitialized;
  started = false;
  forgetPosted();
  releaseAll();
  // Emptied a second time because a worker can go on queueing announcements until its camera's
  // destructor stops the watch. One left over would be delivered after the next start.
  forgetPosted();
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsGetEvent() {
  REQUIRE_STARTED();
  // The handlers run inside this call, on the program's thread, and may call the interface again,
  // EdsGetEvent included. The result is the same whether or not anything was waiting.
  deliverPosted();
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsRelease(EdsBaseRef ref) {
  REQUIRE_STARTED();
  return release(ref);
}

EDS_EXPORT EdsError EDSAPI EdsGetCameraList(EdsCameraListRef* list) {
  REQUIRE_STARTED();
  if (list == nullptr) return kEdsErrInvalidPointer;
  auto made = std::make_unique<CameraListObject>();
  for (const BodyAddress& found : findBodies()) {
    std::shared_ptr<Body> body = bodyFor(found);
    // A body named by its network port is listed only when it answers; USB detection already
    // found the others.
    if (found.model == kNetworkModel && body->call([](Camera*, GPContext*) { return GP_OK; }) < GP_OK) continue;
    // Each listing makes new camera objects, with no session, no handler and saving to the camera,
    // while the body behind them is shared with earlier listings. The list owns the count it
    // stores here and gives it back in its destructor.
    made->cameras.push_back(track(std::make_unique<CameraObject>(std::move(body))));
  }
  *list = track(std::move(made));
  // Finding no camera is not an error: the program gets an empty list.
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsGetChildCount(EdsBaseRef ref, EdsUInt32* count) {
  REQUIRE_STARTED();
  if (count == nullptr) return kEdsErrInvalidPointer;
  auto* list = living<CameraListObject>(ref, ObjectKind::cameraList);
  if (list == nullptr) return kEdsErrInvalidHandle;
  *count = static_cast<EdsUInt32>(list->cameras.size());
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsGetChildAtIndex(EdsBaseRef ref, EdsInt32 index, EdsBaseRef* child) {
  REQUIRE_STARTED();
  if (child == nullptr) return kEdsErrInvalidPointer;
  auto* list = living<CameraListObject>(ref, ObjectKind::cameraList);
  if (list == nullptr) return kEdsErrInvalidHandle;
  // The sign is tested before the cast, which would turn a negative index into a huge one. With
  // two cameras, 0 and 1 pass, while 2 and -1 are refused.
  if (index < 0 || static_cast<std::size_t>(index) >= list->cameras.size()) return kEdsErrInvalidParameter;
  *child = list->cameras[static_cast<std::size_t>(index)];
  // The caller gets a count of its own, so the camera outlives the release of the list it came
  // from.
  retain(*child);
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsGetDeviceInfo(EdsCameraRef ref, EdsDeviceInfo* info) {
  REQUIRE_STARTED();
  if (info == nullptr) return kEdsErrInvalidPointer;
  auto* camera = living<CameraObject>(ref, ObjectKind::camera);
  if (camera == nullptr) return kEdsErrInvalidHandle;
  std::string model = camera->body->listedModel();
  // A network body is known only by its port until it says its own model.
  if (model.empty() || model == kNetworkModel) {
    // The model is also empty for a port named by hand that does not begin with "ptpip:".
    // Capturing locals by reference is possible because the call waits for the worker to finish.
    Setting setting;
    const EdsError result = resultOf(camera->body->call([&](Camera* gp, GPContext* context) {
      return readSetting(gp, context, "cameramodel", setting);
    }));
    if (result != kEdsOk) return result;
    model = setting.value;
  }
  *info = {};
  // The record was zeroed just above and the copy stops one byte short, so a name that is too long
  // is cut but still ends in a zero.
  std::strncpy(info->portName, camera->body->port().c_str(), sizeof info->portName - 1);
  std::strncpy(info->description, model.c_str(), sizeof info->description - 1);
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsOpenSession(EdsCameraRef ref) {
  REQUIRE_STARTED();
  auto* camera = living<CameraObject>(ref, ObjectKind::camera);
  if (camera == nullptr) return kEdsErrInvalidHandle;
  // An empty task, run only for its result: a body that cannot be reached is reported here, before
  // the session counts as open.
  const EdsError result = resultOf(camera->body->call([](Camera*, GPContext*) { return GP_OK; }));
  if (result != kEdsOk) return result;
  camera->sessionOpen = true;
  // The body keeps the watcher, so a shared pointer in it would make the body own itself and never
  // be destroyed.
  std::weak_ptr<Body> weakBody = camera->body;
  camera->body->watchEvents([ref, weakBody](const BodyFile& file) {
    // The watcher runs on the worker, so it touches no camera object: it copies the reference and
    // the file and leaves the lookup to the program's thread.
    postToProgram([ref, weakBody, file] {
      if (std::shared_ptr<Body> body = weakBody.lock()) announce(ref, body, file);
    });
  });
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsGetPropertySize(EdsBaseRef ref, EdsPropertyID id, EdsInt32, EdsDataType* type,
                                              EdsUInt32* size) {
  REQUIRE_STARTED();
  if (type == nullptr || size == nullptr) return kEdsErrInvalidPointer;
  // The reference may be a live-view image or a camera, so the image is tried first. Its
  // properties have a size only once a frame has arrived.
  if (auto* image = living<EvfImageObject>(ref, ObjectKind::evfImage)) {
    if (id != kEdsPropEvfCoordinateSystem && id != kEdsPropEvfZoomRect) return kEdsErrPropertyUnavailable;
    if (!image->hasFrame) return kEdsErrPropertyUnavailable;
    *type = kEdsDataTypeRect;
    *size = id == kEdsPropEvfCoordinateSystem ? sizeof(EdsSize) : sizeof(EdsRect);
    return kEdsOk;
  }
  auto* camera = living<CameraObject>(ref, ObjectKind::camera);
  if (camera == nullptr) return kEdsErrInvalidHandle;
  return propertySize(*camera, id, *type, *size);
}

EDS_EXPORT EdsError EDSAPI EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsInt32, EdsUInt32 size, EdsVoid* data) {
  REQUIRE_STARTED();
  if (data == nullptr) return kEdsErrInvalidPointer;
  // Answered from what the last frame left in the image, without the worker; the size must match
  // the record exactly.
  if (auto* image = living<EvfImageObject>(ref, ObjectKind::evfImage)) return readEvfProperty(*image, id, size, data);
  auto* camera = living<CameraObject>(ref, ObjectKind::camera);
  if (camera == nullptr) return kEdsErrInvalidHandle;
  return readProperty(*camera, id, size, data);
}

EDS_EXPORT EdsError EDSAPI EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsInt32, EdsUInt32 size,
                                              const EdsVoid* data) {
  REQUIRE_STARTED();
  if (data == nullptr) return kEdsErrInvalidPointer;
  auto* camera = living<CameraObject>(ref, ObjectKind::camera);
  if (camera == nullptr) return kEdsErrInvalidHandle;
  return writeProperty(*camera, id, size, data);
}

EDS_EXPORT EdsError EDSAPI EdsGetPropertyDesc(EdsBaseRef ref, EdsPropertyID id, EdsPropertyDesc* desc) {
  REQUIRE_STARTED();
  if (desc == nullptr) return kEdsErrInvalidPointer;
  auto* camera = living<CameraObject>(ref, ObjectKind::camera);
  if (camera == nullptr) return kEdsErrInvalidHandle;
  return describeProperty(*camera, id, *desc);
}

EDS_EXPORT EdsError EDSAPI EdsSendCommand(EdsCameraRef ref, EdsCameraCommand command, EdsInt32 param) {
  REQUIRE_STARTED();
  auto* camera = living<CameraObject>(ref, ObjectKind::camera);
  if (camera == nullptr) return kEdsErrInvalidHandle;
  return sendCommand(*camera, command, param);
}

EDS_EXPORT EdsError EDSAPI EdsSetCapacity(EdsCameraRef ref, EdsCapacity capacity) {
  REQUIRE_STARTED();
  auto* camera = living<CameraObject>(ref, ObjectKind::camera);
  if (camera == nullptr) return kEdsErrInvalidHandle;
  // No worker call follows that could report a missing session or a lost body, so both are checked
  // here.
  if (!camera->sessionOpen) return kEdsErrSessionNotOpen;
  if (camera->body->gone()) return kEdsErrDeviceNotFound;
  // A full disk is a valid report: 512 bytes per sector with 0 free clusters passes, 0 bytes per
  // sector does not.
  if (capacity.bytesPerSector <= 0 || capacity.freeClusters < 0) return kEdsErrInvalidParameter;
  // Pictures for the PC come by way of the card (see the save-to property): the PC's free space
  // is the program's to watch, not the body's.
  camera->hostCapacitySet = true;
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsSetObjectEventHandler(EdsCameraRef ref, EdsObjectEvent event, EdsObjectEventHandler handler,
                                                    EdsVoid* context) {
  REQUIRE_STARTED();
  auto* camera = living<CameraObject>(ref, ObjectKind::camera);
  if (camera == nullptr) return kEdsErrInvalidHandle;
  if (event != kEdsObjectEventAll) return kEdsErrInvalidParameter;
  // One handler per camera: a new one replaces the old, and null turns announcements off. It is
  // read at delivery, so files already queued go to the handler set last.
  camera->objectHandler = handler;
  camera->objectContext = context;
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsGetDirectoryItemInfo(EdsDirectoryItemRef ref, EdsDirectoryItemInfo* info) {
  REQUIRE_STARTED();
  if (info == nullptr) return kEdsErrInvalidPointer;
  auto* item = living<DirectoryItemObject>(ref, ObjectKind::directoryItem);
  if (item == nullptr) return kEdsErrInvalidHandle;
  return itemInfo(*item, *info);
}

EDS_EXPORT EdsError EDSAPI EdsDeleteDirectoryItem(EdsDirectoryItemRef ref) {
  REQUIRE_STARTED();
  auto* item = living<DirectoryItemObject>(ref, ObjectKind::directoryItem);
  if (item == nullptr) return kEdsErrInvalidHandle;
  return removeItem(*item);
}

EDS_EXPORT EdsError EDSAPI EdsDownload(EdsDirectoryItemRef ref, EdsUInt64 size, EdsStreamRef streamRef) {
  REQUIRE_STARTED();
  auto* item = living<DirectoryItemObject>(ref, ObjectKind::directoryItem);
  auto* stream = living<StreamObject>(streamRef, ObjectKind::stream);
  if (item == nullptr || stream == nullptr) return kEdsErrInvalidHandle;
  if (item->body->gone()) return kEdsErrDeviceNotFound;
  return download(*item, size, *stream);
}

EDS_EXPORT EdsError EDSAPI EdsDownloadComplete(EdsDirectoryItemRef ref) {
  REQUIRE_STARTED();
  auto* item = living<DirectoryItemObject>(ref, ObjectKind::directoryItem);
  if (item == nullptr) return kEdsErrInvalidHandle;
  return downloadComplete(*item);
}

EDS_EXPORT EdsError EDSAPI EdsCreateFileStream(const EdsChar* fileName, EdsUInt32 disposition, EdsUInt32 access,
                                               EdsStreamRef* stream) {
  REQUIRE_STARTED();
  if (fileName == nullptr || stream == nullptr) return kEdsErrInvalidPointer;
  if (disposition != kEdsFileCreateAlways || access != kEdsAccessReadWrite) return kEdsErrInvalidParameter;
  // The program spells its paths as on Windows ('\' between folders).
  const int fd = ::open(win32::hostPath(fileName).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Opening empties a file already there but creates no missing folder; on failure the caller's
  // stream reference is left untouched.
  if (fd < 0) return kEdsErrFileOpen;
  auto made = std::make_unique<StreamObject>();
  // From here the stream object owns the descriptor and closes it in its destructor. A descriptor
  // of 0 or more is also what marks a file stream.
  made->fd = fd;
  *stream = track(std::move(made));
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsCreateMemoryStream(EdsUInt64 size, EdsStreamRef* stream) {
  REQUIRE_STARTED();
  if (stream == nullptr) return kEdsErrInvalidPointer;
  auto made = std::make_unique<StreamObject>();
  // Exactly 4 GiB is still accepted, one byte more is refused before the vector is asked for it.
  if (size > (EdsUInt64{1} << 32)) return kEdsErrMemoryAllocationFailed;
  // Only reserves: the length stays 0 until bytes are written, and writing past this size makes
  // the vector grow.
  made->bytes.reserve(static_cast<std::size_t>(size));
  *stream = track(std::move(made));
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsGetPointer(EdsStreamRef ref, EdsVoid** pointer) {
  REQUIRE_STARTED();
  if (pointer == nullptr) return kEdsErrInvalidPointer;
  auto* stream = living<StreamObject>(ref, ObjectKind::stream);
  if (stream == nullptr) return kEdsErrInvalidHandle;
  // A file stream has no buffer to point at. For a memory stream the address holds only until its
  // bytes change: a later write or live-view frame may move them.
  if (stream->fd >= 0) return kEdsErrInvalidParameter;
  // An empty stream still has an address.
  if (stream->bytes.capacity() == 0) stream->bytes.reserve(1);
  *pointer = stream->bytes.data();
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsGetLength(EdsStreamRef ref, EdsUInt64* length) {
  REQUIRE_STARTED();
  if (length == nullptr) return kEdsErrInvalidPointer;
  auto* stream = living<StreamObject>(ref, ObjectKind::stream);
  if (stream == nullptr) return kEdsErrInvalidHandle;
  *length = stream->length();
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsSetProgressCallback(EdsBaseRef ref, EdsProgressCallback callback, EdsUInt32 option,
                                                  EdsVoid* context) {
  REQUIRE_STARTED();
  auto* stream = living<StreamObject>(ref, ObjectKind::stream);
  if (stream == nullptr) return kEdsErrInvalidHandle;
  if (option != kEdsProgressOptionPeriodically) return kEdsErrInvalidParameter;
  stream->progress = callback;
  stream->progressContext = context;
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsCreateEvfImageRef(EdsStreamRef ref, EdsEvfImageRef* image) {
  REQUIRE_STARTED();
  if (image == nullptr) return kEdsErrInvalidPointer;
  auto* stream = living<StreamObject>(ref, ObjectKind::stream);
  if (stream == nullptr) return kEdsErrInvalidHandle;
  // A frame's JPEG is stored in the stream's memory, so a file stream cannot serve. The image
  // takes its own count on the stream, and the caller may release its own first.
  if (stream->fd >= 0) return kEdsErrInvalidParameter;
  *image = track(std::make_unique<EvfImageObject>(ref));
  return kEdsOk;
}

EDS_EXPORT EdsError EDSAPI EdsDownloadEvfImage(EdsCameraRef ref, EdsEvfImageRef imageRef) {
  REQUIRE_STARTED();
  auto* camera = living<CameraObject>(ref, ObjectKind::camera);
  auto* image = living<EvfImageObject>(imageRef, ObjectKind::evfImage);
  if (camera == nullptr || image == nullptr) return kEdsErrInvalidHandle;
  // Gives kEdsErrNotReady while the PC is not among the live-view outputs; image and stream then
  // keep their earlier contents.
  return downloadEvfImage(*camera, *image);
}
