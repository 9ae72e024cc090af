// Our declarations of the Canon camera library interface the program calls. Every function
// returns a result code, 0 for success. References are opaque handles owned by the library.
#pragma once

#include <cstdint>

// The library's functions and the callbacks it calls use the system's library calling convention
// (stdcall on 32-bit Windows); nothing to say on other systems.
#if defined(_WIN32) && !defined(_WIN64)
#define EDSAPI __stdcall
#else
#define EDSAPI
#endif

extern "C" {

using EdsError = std::uint32_t;
using EdsUInt32 = std::uint32_t;
using EdsInt32 = std::int32_t;
using EdsUInt64 = std::uint64_t;
using EdsBool = std::int32_t;
using EdsChar = char;
using EdsVoid = void;

struct EdsObject;  // the library's own
using EdsBaseRef = EdsObject*;
using EdsCameraListRef = EdsBaseRef;
using EdsCameraRef = EdsBaseRef;
using EdsStreamRef = EdsBaseRef;
using EdsDirectoryItemRef = EdsBaseRef;
using EdsEvfImageRef = EdsBaseRef;

using EdsPropertyID = std::uint32_t;
using EdsCameraCommand = std::uint32_t;
using EdsObjectEvent = std::uint32_t;
using EdsDataType = std::uint32_t;

// Result codes.
constexpr EdsError kEdsOk = 0x00000000;
constexpr EdsError kEdsErrUnimplemented = 0x00000001;
constexpr EdsError kEdsErrInternal = 0x00000002;
constexpr EdsError kEdsErrMemoryAllocationFailed = 0x00000003;
constexpr EdsError kEdsErrNotInitialized = 0x00000004;
constexpr EdsError kEdsErrFileOpen = 0x00000022;
constexpr EdsError kEdsErrFileWrite = 0x00000025;
constexpr EdsError kEdsErrDeviceNotFound = 0x00000080;
constexpr EdsError kEdsErrDeviceBusy = 0x00000081;
constexpr EdsError kEdsErrTransferFailed = 0x000000C1;  // the camera broke off a download
constexpr EdsError kEdsErrSessionNotOpen = 0x00002003;
constexpr EdsError kEdsErrTakePictureRefused = 0x00008D01;
constexpr EdsError kEdsErrInvalidParameter = 0x00000060;
constexpr EdsError kEdsErrInvalidHandle = 0x00000061;
constexpr EdsError kEdsErrInvalidPointer = 0x00000062;
constexpr EdsError kEdsErrPropertyUnavailable = 0x00000050;
constexpr EdsError kEdsErrWrongPropertySize = 0x00000051;
constexpr EdsError kEdsErrCommandUnknown = 0x00000052;
constexpr EdsError kEdsErrNotReady = 0x0000A102;  // no live-view frame ready yet

// Property ids.
constexpr EdsPropertyID kEdsPropBatteryLevel = 0x0008;
constexpr EdsPropertyID kEdsPropSaveTo = 0x000B;
constexpr EdsPropertyID kEdsPropImageQuality = 0x0100;
constexpr EdsPropertyID kEdsPropFocusInfo = 0x0104;
constexpr EdsPropertyID kEdsPropWhiteBalance = 0x0106;
constexpr EdsPropertyID kEdsPropIsoSpeed = 0x0402;
constexpr EdsPropertyID kEdsPropEvfOutputDevice = 0x0500;
constexpr EdsPropertyID kEdsPropEvfAFMode = 0x050E;
constexpr EdsPropertyID kEdsPropRecord = 0x0510;
constexpr EdsPropertyID kEdsPropEvfCoordinateSystem = 0x0540;
constexpr EdsPropertyID kEdsPropEvfZoomRect = 0x0541;

constexpr EdsUInt32 kEdsSaveToCamera = 1;
constexpr EdsUInt32 kEdsSaveToHost = 2;
constexpr EdsUInt32 kEdsEvfOutputCamera = 1;
constexpr EdsUInt32 kEdsEvfOutputPC = 2;
constexpr EdsUInt32 kEdsRecordStart = 4;
constexpr EdsUInt32 kEdsRecordStop = 0;
constexpr EdsUInt32 kEdsBatteryOnMains = 0xFFFFFFFF;

// Data types reported by EdsGetPropertySize.
constexpr EdsDataType kEdsDataTypeUInt32 = 9;
constexpr EdsDataType kEdsDataTypeInt32Array = 32;
constexpr EdsDataType kEdsDataTypeRect = 21;
constexpr EdsDataType kEdsDataTypeFocusInfo = 101;

// Commands and their parameters.
constexpr EdsCameraCommand kEdsCmdTakePicture = 0x0000;
constexpr EdsCameraCommand kEdsCmdPressShutterButton = 0x0004;
constexpr EdsCameraCommand kEdsCmdDoEvfAf = 0x0102;
constexpr EdsInt32 kEdsShutterOff = 0x00000;
constexpr EdsInt32 kEdsShutterHalfwayNoAF = 0x10001;
constexpr EdsInt32 kEdsEvfAfOn = 1;
constexpr EdsInt32 kEdsEvfAfOff = 0;

// Object events.
constexpr EdsObjectEvent kEdsObjectEventAll = 0x0200;
constexpr EdsObjectEvent kEdsObjectEventDirItemCreated = 0x0204;
constexpr EdsObjectEvent kEdsObjectEventDirItemRequestTransfer = 0x0208;

// File streams.
constexpr EdsUInt32 kEdsFileCreateAlways = 1;
constexpr EdsUInt32 kEdsAccessReadWrite = 2;
constexpr EdsUInt32 kEdsProgressOptionPeriodically = 2;

struct EdsDeviceInfo {
  EdsChar portName[256];
  EdsChar description[256];
  EdsUInt32 deviceSubType;
  EdsUInt32 reserved;
};

struct EdsPropertyDesc {
  EdsInt32 form;
  EdsInt32 access;
  EdsInt32 numElements;
  EdsInt32 values[128];
};

// Passed by value to EdsSetCapacity.
struct EdsCapacity {
  EdsInt32 freeClusters;
  EdsInt32 bytesPerSector;
  EdsBool reset;
};

struct EdsDirectoryItemInfo {
  EdsUInt64 size;
  EdsBool isFolder;
  EdsUInt32 groupId;
  EdsUInt32 option;
  EdsChar fileName[256];
  EdsUInt32 format;
  EdsUInt32 dateTime;
};

struct EdsRect {
  EdsInt32 x;
  EdsInt32 y;
  EdsInt32 width;
  EdsInt32 height;
};

struct EdsSize {
  EdsInt32 width;
  EdsInt32 height;
};

struct EdsFocusPoint {
  EdsUInt32 valid;
  EdsUInt32 selected;
  EdsUInt32 focusState;  // 1 or 0x10: in focus
  EdsRect rect;
  EdsUInt32 reserved;
};

struct EdsFocusInfo {
  EdsRect imageArea;
  EdsUInt32 pointCount;
  EdsFocusPoint points[600];
  EdsUInt32 reserved;
};
static_assert(sizeof(EdsFocusInfo) == 19224, "the camera fills exactly this many bytes");

using EdsProgressCallback = EdsError(EDSAPI*)(EdsUInt32 percent, EdsVoid* context, EdsBool* cancel);
using EdsObjectEventHandler = EdsError(EDSAPI*)(EdsObjectEvent event, EdsBaseRef ref, EdsVoid* context);

EdsError EDSAPI EdsInitializeSDK();
EdsError EDSAPI EdsTerminateSDK();
EdsError EDSAPI EdsRelease(EdsBaseRef ref);
EdsError EDSAPI EdsGetChildCount(EdsBaseRef ref, EdsUInt32* count);
EdsError EDSAPI EdsGetChildAtIndex(EdsBaseRef ref, EdsInt32 index, EdsBaseRef* child);
EdsError EDSAPI EdsGetPropertySize(EdsBaseRef ref, EdsPropertyID id, EdsInt32 param, EdsDataType* type, EdsUInt32* size);
EdsError EDSAPI EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsInt32 param, EdsUInt32 size, EdsVoid* data);
EdsError EDSAPI EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID id, EdsInt32 param, EdsUInt32 size, const EdsVoid* data);
EdsError EDSAPI EdsGetPropertyDesc(EdsBaseRef ref, EdsPropertyID id, EdsPropertyDesc* desc);
EdsError EDSAPI EdsGetCameraList(EdsCameraListRef* list);
EdsError EDSAPI EdsGetDeviceInfo(EdsCameraRef camera, EdsDeviceInfo* info);
EdsError EDSAPI EdsOpenSession(EdsCameraRef camera);
EdsError EDSAPI EdsSendCommand(EdsCameraRef camera, EdsCameraCommand command, EdsInt32 param);
EdsError EDSAPI EdsSetCapacity(EdsCameraRef camera, EdsCapacity capacity);
EdsError EDSAPI EdsGetDirectoryItemInfo(EdsDirectoryItemRef item, EdsDirectoryItemInfo* info);
// Removes the item from the camera's card once the program has its copy.
EdsError EDSAPI EdsDeleteDirectoryItem(EdsDirectoryItemRef item);
EdsError EDSAPI EdsDownload(EdsDirectoryItemRef item, EdsUInt64 size, EdsStreamRef stream);
EdsError EDSAPI EdsDownloadComplete(EdsDirectoryItemRef item);
EdsError EDSAPI EdsCreateFileStream(const EdsChar* fileName, EdsUInt32 disposition, EdsUInt32 access, EdsStreamRef* stream);
EdsError EDSAPI EdsCreateMemoryStream(EdsUInt64 size, EdsStreamRef* stream);
EdsError EDSAPI EdsGetPointer(EdsStreamRef stream, EdsVoid** pointer);
EdsError EDSAPI EdsGetLength(EdsStreamRef stream, EdsUInt64* length);
EdsError EDSAPI EdsSetProgressCallback(EdsBaseRef ref, EdsProgressCallback callback, EdsUInt32 option, EdsVoid* context);
EdsError EDSAPI EdsCreateEvfImageRef(EdsStreamRef stream, EdsEvfImageRef* image);
EdsError EDSAPI EdsDownloadEvfImage(EdsCameraRef camera, EdsEvfImageRef image);
EdsError EDSAPI EdsSetObjectEventHandler(EdsCameraRef camera, EdsObjectEvent event, EdsObjectEventHandler handler, EdsVoid* context);

// Hands over the library's pending events. Off Windows a library has no message queue to post
// into, so every callback it makes to the program (the object-event handler's above all) waits
// inside the library until the program calls this: each call runs, on the calling thread and
// before it returns, the callbacks of every event that happened before the call began, in the
// order the events happened, and returns at once when none is pending (it never waits for one).
// A callback may call the library again, EdsGetEvent included (the nested call takes the next
// events in order); events that happen after the call began go to a later call. The progress
// callback stays where it is: inside the EdsDownload call it reports on. Returns 0, or an error
// code when it handed nothing over (those events stay pending for the next call).
// The program calls it on its one UI thread from the moment its session opens until it
// terminates the library: at every turn of its message pump (every turn of the live view loop),
// about every millisecond while it waits in its own message-pumping waits (a capture, a
// download, a movie), and about every 14 ms while its window idles.
// On Windows the library delivers its events through the UI thread's messages instead, and
// this call has nothing to hand over.
EdsError EDSAPI EdsGetEvent();

}  // extern "C"
