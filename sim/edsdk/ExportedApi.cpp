// The Canon interface as the program links it: C functions with default visibility, each
// forwarding to the library instance. Everything else in the library is hidden.
#include "sim/edsdk/Library.h"

#if defined(_WIN32)
// With no export mark on the function itself, a function added here must also be listed in that
// file.
#define EDS_EXPORT extern "C"  // exported by EDSDK.def
#else
#define EDS_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using edsdk_sim::library;

// Each function in this group has an entry in kCallNames in Faults.cpp. A new one needs its own
// entry there, or EdsSimFailCall refuses its name.
EDS_EXPORT EdsError EDSAPI EdsInitializeSDK() { return library().initialize(); }
EDS_EXPORT EdsError EDSAPI EdsTerminateSDK() { return library().terminate(); }
// One function releases every kind of reference: lists, cameras, streams, items and images.
// EdsSimLiveReferenceCount shows what is still held.
EDS_EXPORT EdsError EDSAPI EdsRelease(EdsBaseRef ref) { return library().release(ref); }

EDS_EXPORT EdsError EDSAPI EdsGetChildCount(EdsBaseRef ref, EdsUInt32* count) { return library().getChildCount(ref, count); }

EDS_EXPORT EdsError EDSAPI EdsGetChildAtIndex(EdsBaseRef ref, EdsInt32 index, EdsBaseRef* child) {
  return library().getChildAtIndex(ref, index, child);
}

// The parameter selects an element of array properties; none of this camera's properties has
// one, so it is not looked at.
EDS_EXPORT EdsError EDSAPI EdsGetPropertySize(EdsBaseRef ref, EdsPropertyID id, EdsInt32, EdsDataType* type,
                                       EdsUInt32* size) {
  return library().getPropertySize(ref, id, type, size);
}

// The unnamed argument is dropped here as in EdsGetPropertySize. `size` is the room in the
// caller's buffer and comes before the pointer.
EDS_EXPORT EdsError EDSAPI EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsInt32, EdsUInt32 size, EdsVoid* data) {
  return library().getPropertyData(ref, id, size, data);
}

// Live view and recording start and stop through this call, which EdsSimSetPropertyValue does not
// do. The write is recorded with its result, even when it fails.
EDS_EXPORT EdsError EDSAPI EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsInt32, EdsUInt32 size,
                                       const EdsVoid* data) {
  return library().setPropertyData(ref, id, size, data);
}

EDS_EXPORT EdsError EDSAPI EdsGetPropertyDesc(EdsBaseRef ref, EdsPropertyID id, EdsPropertyDesc* desc) {
  return library().getPropertyDesc(ref, id, desc);
}

EDS_EXPORT EdsError EDSAPI EdsGetCameraList(EdsCameraListRef* list) { return library().getCameraList(list); }

EDS_EXPORT EdsError EDSAPI EdsGetDeviceInfo(EdsCameraRef camera, EdsDeviceInfo* info) {
  return library().getDeviceInfo(camera, info);
}

EDS_EXPORT EdsError EDSAPI EdsOpenSession(EdsCameraRef camera) { return library().openSession(camera); }

// Recorded with its result for EdsSimGetCommand; a press of the body shutter is not.
EDS_EXPORT EdsError EDSAPI EdsSendCommand(EdsCameraRef camera, EdsCameraCommand command, EdsInt32 param) {
  return library().sendCommand(camera, command, param);
}

// A picture is refused until a capacity has been set and saving to the PC is chosen.
EDS_EXPORT EdsError EDSAPI EdsSetCapacity(EdsCameraRef camera, EdsCapacity capacity) {
  return library().setCapacity(camera, capacity);
}

EDS_EXPORT EdsError EDSAPI EdsGetDirectoryItemInfo(EdsDirectoryItemRef item, EdsDirectoryItemInfo* info) {
  return library().getDirectoryItemInfo(item, info);
}

// Files removed this way appear in the deleted-item records.
EDS_EXPORT EdsError EDSAPI EdsDeleteDirectoryItem(EdsDirectoryItemRef item) { return library().deleteDirectoryItem(item); }

// EdsSimFailNextTransfer and EdsSimStallNextTransfer act on this call. After a failure the stream
// may already hold part of the file.
EDS_EXPORT EdsError EDSAPI EdsDownload(EdsDirectoryItemRef item, EdsUInt64 size, EdsStreamRef stream) {
  return library().download(item, size, stream);
}

// Until this confirms the transfer, a file waiting for the PC still counts as held by the camera.
EDS_EXPORT EdsError EDSAPI EdsDownloadComplete(EdsDirectoryItemRef item) { return library().downloadComplete(item); }

EDS_EXPORT EdsError EDSAPI EdsCreateFileStream(const EdsChar* fileName, EdsUInt32 disposition, EdsUInt32 access,
                                        EdsStreamRef* stream) {
  return library().createFileStream(fileName, disposition, access, stream);
}

// The stream is a reference like the others: it counts in EdsSimOpenStreamCount until it is
// released.
EDS_EXPORT EdsError EDSAPI EdsCreateMemoryStream(EdsUInt64 size, EdsStreamRef* stream) {
  return library().createMemoryStream(size, stream);
}

EDS_EXPORT EdsError EDSAPI EdsGetPointer(EdsStreamRef stream, EdsVoid** pointer) {
  return library().getPointer(stream, pointer);
}

EDS_EXPORT EdsError EDSAPI EdsGetLength(EdsStreamRef stream, EdsUInt64* length) { return library().getLength(stream, length); }

EDS_EXPORT EdsError EDSAPI EdsSetProgressCallback(EdsBaseRef ref, EdsProgressCallback callback, EdsUInt32 option,
                                           EdsVoid* context) {
  return library().setProgressCallback(ref, callback, option, context);
}

EDS_EXPORT EdsError EDSAPI EdsCreateEvfImageRef(EdsStreamRef stream, EdsEvfImageRef* image) {
  return library().createEvfImageRef(stream, image);
}

// Can answer that no frame is ready, during warm-up or after EdsSimSetFramesNotReady, so callers
// have to try again.
EDS_EXPORT EdsError EDSAPI EdsDownloadEvfImage(EdsCameraRef camera, EdsEvfImageRef image) {
  return library().downloadEvfImage(camera, image);
}

EDS_EXPORT EdsError EDSAPI EdsSetObjectEventHandler(EdsCameraRef camera, EdsObjectEvent event, EdsObjectEventHandler handler,
                                             EdsVoid* context) {
  return library().setObjectEventHandler(camera, event, handler, context);
}

// Object event handlers run inside this call, on the caller's thread; without it, posted events
// wait (on Windows the message pump delivers them as well).
EDS_EXPORT EdsError EDSAPI EdsGetEvent() { return library().getEvent(); }
