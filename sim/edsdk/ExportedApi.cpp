// The Canon interface as the program links it: C functions with default visibility, each
// forwarding to the library instance. Everything else in the library is hidden.
#include "edsdk/Library.h"

#define EDS_EXPORT extern "C" __attribute__((visibility("default")))

using edsdk_sim::library;

EDS_EXPORT EdsError EdsInitializeSDK() { return library().initialize(); }
EDS_EXPORT EdsError EdsTerminateSDK() { return library().terminate(); }
EDS_EXPORT EdsError EdsRelease(EdsBaseRef ref) { return library().release(ref); }

EDS_EXPORT EdsError EdsGetChildCount(EdsBaseRef ref, EdsUInt32* count) { return library().getChildCount(ref, count); }

EDS_EXPORT EdsError EdsGetChildAtIndex(EdsBaseRef ref, EdsInt32 index, EdsBaseRef* child) {
  return library().getChildAtIndex(ref, index, child);
}

// The parameter selects an element of array properties; none of this camera's properties has
// one, so it is not looked at.
EDS_EXPORT EdsError EdsGetPropertySize(EdsBaseRef ref, EdsPropertyID id, EdsInt32, EdsDataType* type,
                                       EdsUInt32* size) {
  return library().getPropertySize(ref, id, type, size);
}

EDS_EXPORT EdsError EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsInt32, EdsUInt32 size, EdsVoid* data) {
  return library().getPropertyData(ref, id, size, data);
}

EDS_EXPORT EdsError EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsInt32, EdsUInt32 size,
                                       const EdsVoid* data) {
  return library().setPropertyData(ref, id, size, data);
}

EDS_EXPORT EdsError EdsGetPropertyDesc(EdsBaseRef ref, EdsPropertyID id, EdsPropertyDesc* desc) {
  return library().getPropertyDesc(ref, id, desc);
}

EDS_EXPORT EdsError EdsGetCameraList(EdsCameraListRef* list) { return library().getCameraList(list); }

EDS_EXPORT EdsError EdsGetDeviceInfo(EdsCameraRef camera, EdsDeviceInfo* info) {
  return library().getDeviceInfo(camera, info);
}

EDS_EXPORT EdsError EdsOpenSession(EdsCameraRef camera) { return library().openSession(camera); }

EDS_EXPORT EdsError EdsSendCommand(EdsCameraRef camera, EdsCameraCommand command, EdsInt32 param) {
  return library().sendCommand(camera, command, param);
}

EDS_EXPORT EdsError EdsSetCapacity(EdsCameraRef camera, EdsCapacity capacity) {
  return library().setCapacity(camera, capacity);
}

EDS_EXPORT EdsError EdsGetDirectoryItemInfo(EdsDirectoryItemRef item, EdsDirectoryItemInfo* info) {
  return library().getDirectoryItemInfo(item, info);
}

EDS_EXPORT EdsError EdsDeleteDirectoryItem(EdsDirectoryItemRef item) { return library().deleteDirectoryItem(item); }

EDS_EXPORT EdsError EdsDownload(EdsDirectoryItemRef item, EdsUInt64 size, EdsStreamRef stream) {
  return library().download(item, size, stream);
}

EDS_EXPORT EdsError EdsDownloadComplete(EdsDirectoryItemRef item) { return library().downloadComplete(item); }

EDS_EXPORT EdsError EdsCreateFileStream(const EdsChar* fileName, EdsUInt32 disposition, EdsUInt32 access,
                                        EdsStreamRef* stream) {
  return library().createFileStream(fileName, disposition, access, stream);
}

EDS_EXPORT EdsError EdsCreateMemoryStream(EdsUInt64 size, EdsStreamRef* stream) {
  return library().createMemoryStream(size, stream);
}

EDS_EXPORT EdsError EdsGetPointer(EdsStreamRef stream, EdsVoid** pointer) {
  return library().getPointer(stream, pointer);
}

EDS_EXPORT EdsError EdsGetLength(EdsStreamRef stream, EdsUInt64* length) { return library().getLength(stream, length); }

EDS_EXPORT EdsError EdsSetProgressCallback(EdsBaseRef ref, EdsProgressCallback callback, EdsUInt32 option,
                                           EdsVoid* context) {
  return library().setProgressCallback(ref, callback, option, context);
}

EDS_EXPORT EdsError EdsCreateEvfImageRef(EdsStreamRef stream, EdsEvfImageRef* image) {
  return library().createEvfImageRef(stream, image);
}

EDS_EXPORT EdsError EdsDownloadEvfImage(EdsCameraRef camera, EdsEvfImageRef image) {
  return library().downloadEvfImage(camera, image);
}

EDS_EXPORT EdsError EdsSetObjectEventHandler(EdsCameraRef camera, EdsObjectEvent event, EdsObjectEventHandler handler,
                                             EdsVoid* context) {
  return library().setObjectEventHandler(camera, event, handler, context);
}
