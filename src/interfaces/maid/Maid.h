// Our declarations of the MAID module interface: one entry point, object records, commands,
// data types, capabilities, callbacks and the records the module fills.
// Fields the interface describes as "32-bit value or pointer" are pointer-sized here.
#pragma once

#include <cstddef>
#include <cstdint>

// The entry point and the callbacks the module calls use the system's library calling convention
// (stdcall on 32-bit Windows); nothing to say on other systems.
#if defined(_WIN32) && !defined(_WIN64)
#define MAIDAPI __stdcall
#else
#define MAIDAPI
#endif

extern "C" {

using MaidParam = std::uintptr_t;  // a value or a pointer, as the data type says
using MaidRef = void*;             // a caller's reference handed back to its callbacks

// Object record: allocated by the program, filled by the module on open.
struct MaidObject {
  std::uint32_t type;  // MaidObjectType
  std::uint32_t id;
  MaidRef clientRef;   // the program's RefObj
  void* moduleRef;     // the module's own
};

enum MaidObjectType : std::uint32_t {
  objectModule = 1,
  objectSource = 2,
  objectItem = 3,
  objectDataObj = 4,
};

using MaidCompletionProc = void (MAIDAPI*)(MaidObject* object, std::uint32_t command, std::uint32_t param,
                                    std::uint32_t dataType, MaidParam data, MaidRef reference,
                                    std::int32_t result);
using MaidProgressProc = void (MAIDAPI*)(std::uint32_t command, std::uint32_t param, MaidRef reference,
                                  std::uint32_t done, std::uint32_t total);
using MaidEventProc = void (MAIDAPI*)(MaidRef reference, std::uint32_t event, MaidParam data);
using MaidDataProc = std::int32_t (MAIDAPI*)(MaidRef reference, void* dataInfo, void* data);
struct MaidUserRequest;
using MaidUserRequestProc = std::uint32_t (MAIDAPI*)(MaidRef reference, MaidUserRequest* request);

using MaidEntryPointProc = std::int32_t (MAIDAPI*)(MaidObject* object, std::uint32_t command, std::uint32_t param,
                                            std::uint32_t dataType, MaidParam data,
                                            MaidCompletionProc completion, MaidRef completionRef);

enum MaidCommand : std::uint32_t {
  commandPollAsync = 0,
  commandOpen = 1,
  commandClose = 2,
  commandCapabilityCount = 3,
  commandCapabilityTable = 4,
  commandStart = 5,
  commandSet = 6,
  commandGet = 7,
  commandGetDefault = 8,
  commandGetArray = 9,
  commandMark = 10,
  commandAbortToMark = 11,
  commandAbort = 12,
  commandListChildren = 13,
};

enum MaidDataType : std::uint32_t {
  typeNone = 0,
  typeBoolean = 1,
  typeInteger = 2,
  typeUnsigned = 3,
  typeBooleanRef = 4,
  typeIntegerRef = 5,
  typeUnsignedRef = 6,
  typeTextRef = 11,
  typeCallbackRef = 13,
  typeArrayRef = 15,
  typeEnumRef = 16,
  typeObjectRef = 17,
  typeCapTableRef = 18,
  typeVideoRef = 19,
};

// The buffer a typeTextRef refers to: 256 characters, the terminating NUL among them, whatever
// the text.
constexpr std::size_t maidTextSize = 256;

// Types a capability entry reports.
enum MaidCapabilityType : std::uint32_t {
  capTypeProcess = 0,
  capTypeBoolean = 1,
  capTypeInteger = 2,
  capTypeUnsigned = 3,
  capTypeString = 8,
  capTypeArray = 11,
  capTypeEnum = 12,
  capTypeCallback = 13,
  capTypeVideo = 19,
};

// Operation bits of a capability entry.
enum MaidOperation : std::uint32_t {
  opStart = 1,
  opGet = 2,
  opSet = 4,
  opGetArray = 8,
};

enum MaidCapability : std::uint32_t {
  capProgressCallback = 2,
  capEventCallback = 3,
  capDataCallback = 4,
  capUserRequestCallback = 5,
  capChildren = 7,
  capName = 9,
  capDataTypes = 12,
  capCapture = 17,
  capAcquire = 20,
  capBatteryLevel = 49,
  kNkMAIDCapability_Remove = 52,
  kNkMAIDCapability_ModuleMode = 0x8101,
  capCompression = 0x8110,
  capIsoSensitivity = 0x8117,
  capWhiteBalance = 0x8118,
  capImageSize = 0x8157,
  capCameraType = 0x81D7,
  capLiveView = 0x823E,
  capContrastAF = 0x8240,
  capLiveViewImage = 0x8247,
  capAFArea = 0x8275,
  capMovieRecord = 0x8298,
  capSaveMedia = 0x8305,
  capAFMode = 0x8310,
  capMovieData = 0x8317,
  capCaptureNoWait = 0x84D8,
};

// Results: 0 done, 1 still running, a few positive "done, with a remark" codes after a start,
// negative codes for errors.
enum MaidResult : std::int32_t {
  resultNoError = 0,
  resultPending = 1,
  resultOrphanedChildren = 164,
  resultCaptureAbortedByButton = 165,
  resultNoMoreImages = 166,
  resultStartedWithWarning = 168,
  resultFileCreateFailed = -117,
  resultOutOfMemory = -118,
  resultNotInitialized = -119,
  resultMissingObject = -120,
  resultUnexpectedError = -121,
  resultValueOutOfBounds = -122,
  resultUnexpectedDataType = -123,
  resultCapTableChanged = -124,
  resultBufferTooSmall = -125,
  resultNotSupported = -126,
  resultDeviceBusy = -127,
  resultObjectClosed = -128,
};

enum MaidEvent : std::uint32_t {
  eventAddChild = 0,
  eventRemoveChild = 1,
  eventWarmingUp = 2,
  eventWarmedUp = 3,
  eventCapChange = 4,
  eventOrphanedChildren = 5,
  eventCapChangeValueOnly = 6,
  eventAddPreviewImage = 263,
  eventCaptureComplete = 264,
  eventAddChildInCard = 265,
  eventRecordingInterrupted = 266,
  eventCapChangeOperationOnly = 267,
  eventFirstCaptureComplete = 268,
  eventMirrorUpCancelComplete = 269,
  eventMovieRecordComplete = 277,
};

// Data kinds of an item (capDataTypes bits) and of a delivery's first field.
enum MaidDataKind : std::uint32_t {
  dataKindImage = 0x1,
  dataKindSound = 0x2,
  dataKindVideo = 0x4,
  dataKindThumbnail = 0x8,
  dataKindFile = 0x10,
};

enum MaidFileDataType : std::uint32_t {
  fileTypeJpeg = 1,
  fileTypeTiff = 2,
  fileTypeNef = 4,
  fileTypeNdf = 0x101,
};

enum MaidUserRequestType : std::uint32_t {
  requestOk = 0,
  requestOkCancel = 1,
  requestYesNo = 2,
  requestYesNoCancel = 3,
};

enum MaidUserAnswer : std::uint32_t {
  answerNone = 0,
  answerOk = 1,
  answerCancel = 2,
  answerYes = 3,
  answerNo = 4,
};

struct MaidCapInfo {
  std::uint32_t id;
  std::uint32_t type;
  std::uint32_t visibility;
  std::uint32_t operations;
  char description[256];
};
static_assert(sizeof(MaidCapInfo) == 272, "capability entries are 272 bytes");

struct MaidCallback {
  void* proc;
  MaidRef refCon;
};

#pragma pack(push, 2)
struct MaidEnum {
  std::uint32_t arrayType;
  std::uint32_t elements;      // for packed texts: the number of bytes
  std::uint32_t value;         // current index
  std::uint32_t defaultIndex;
  std::int16_t elementSize;
  void* data;                  // the caller's element buffer
};
#pragma pack(pop)

struct MaidArray {
  std::uint32_t arrayType;
  std::uint32_t elements;
  std::uint32_t dimSize1;
  std::uint32_t dimSize2;
  std::uint32_t dimSize3;
  std::uint16_t elementSize;
  std::uint16_t reserved;
  void* data;
};

struct MaidVideo {
  std::uint32_t kind;      // 0: ask for the total size; 2: read a piece
  std::uint32_t offset;
  std::uint32_t readSize;  // written by the module
  std::uint32_t dataSize;  // total size, or the piece buffer's capacity, or 0 to end early
  void* data;
};

struct MaidUserRequest {
  std::uint32_t type;
  std::uint32_t defaultAnswer;
  std::int32_t synchronous;
  const char* prompt;
  const char* detail;
};

// Delivered to the data callback.
struct MaidFileInfo {
  std::uint32_t kind;  // has dataKindFile
  std::uint32_t fileDataType;
  std::uint32_t totalLength;
  std::uint32_t start;
  std::uint32_t length;
  std::int32_t diskFile;
  std::int32_t removeObject;
};

#pragma pack(push, 2)
struct MaidImageInfo {
  std::uint32_t kind;  // no dataKindFile
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t colorSpace;
  std::uint32_t rectX;
  std::uint32_t rectY;
  std::uint32_t rectWidth;
  std::uint32_t rectHeight;
  std::uint32_t rowBytes;
  std::uint16_t bitsPerPlane[4];
  std::uint16_t planes;
  std::int32_t removeObject;
};
#pragma pack(pop)

// The one function a module exports.
std::int32_t MAIDAPI MAIDEntryPoint(MaidObject* object, std::uint32_t command, std::uint32_t param,
                            std::uint32_t dataType, MaidParam data, MaidCompletionProc completion,
                            MaidRef completionRef);

}  // extern "C"
