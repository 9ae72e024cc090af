// Test control of the simulated MAID module Type0021.md3: C functions the module exports beside
// MAIDEntryPoint. The program never calls them; tests and benchmarks reach them through the same
// library handle the program uses:
//
//   HMODULE module = LoadLibraryA(path);          // the very file the back end will load
//   MaidSimApi sim;
//   ASSERT_TRUE(maidSimResolve(sim, module, GetProcAddress));
//   sim.Reset();
//
// The module keeps one camera for the whole process (a second dlopen of the same file shares
// it; a copy of the file under another name is another camera). Reset() closes every object
// record without calling back and restores the test defaults:
//   - every delay zero, a manual clock at 0 (the scene and movie length move with AdvanceClock);
//   - camera attached, source id 1, announced to the module's event callback at the first poll
//     after that callback is set (unless the source was opened before), type 69, name
//     "Corvid 7100";
//   - pictures rendered at 600 x 400 whatever the image size setting says (SetPictureSize(0, 0)
//     renders at the setting's size); delivered in 16 KiB pieces, one piece per poll, front to
//     back with `start` left at 0 (SetDeliveryPacing); save media 0 (the card), so a
//     delivered picture stays on the camera unless the program asks for the camera's memory;
//   - every command stays pending through 2 polls (which answer 1, "pending") and completes at
//     the third commandPollAsync after it (SetPendingPolls); its results (a value read, a table,
//     a set taking hold, a process started) appear only then. A command that fails in its call
//     completes inside the call, with its error, before returning it. Reads of the live-view
//     image complete at the first poll (the body hands out a frame it already holds);
//   - the value lists and current values listed in the table at the end of this file.
// A test that needs the old kindness asks for it: SetPendingPolls(0) completes every command at
// the first poll, SetCompletion(MAIDSIM_ANY, MAIDSIM_ANY, maidsimCompleteInCall, 0) inside the
// call, SetDeliveryPacing(0, maidsimPiecesInOrder) delivers in one go, SetRemoveObject(1) lets every
// delivered picture go whatever the save media.
// Without Reset() the module starts as a person running the program by hand gets it: realistic
// delays, a real clock, full-size pictures in 1 MiB pieces in order (one per poll), 2 pending
// polls per command, and the VENDRASKO_NIKON_* environment variables.
//
// Objects are addressed by kind (the MaidObjectType values: 1 module, 2 source, 3 item, 4 data)
// and id: the item id for items, the data kind (1, 4, 8) for data objects, ignored for the
// module and the source. MAIDSIM_ANY as an id takes the first open object of the kind.
//
// Behaviour tests may rely on:
//   - Callbacks run only inside MAIDEntryPoint calls on the caller's thread. Queued events, user
//     requests, deliveries and completions run inside commandPollAsync (any open object: a poll
//     serves the whole module). Events a command itself raises (add child after a capture or
//     commandListChildren, table changes after a setting) are delivered before that command's
//     completion, in the same poll, or inside the call when the command completes in the call.
//   - The module's own add-child events are skipped when the child is already open by then (or
//     gone again); events queued by a test are delivered exactly as queued.
//   - Live view on makes capLiveViewImage, capContrastAF and capMovieRecord appear in the source's
//     table (event 4, eventCapChange, on the source); live view off removes them again (event 4).
//     Movie recording takes the set bit from capLiveView while it runs (event 267 at start and at
//     stop). The program sees them after it re-reads the table on the event.
//   - A capture (capCapture, capCaptureNoWait) creates one item per file: two for a "+"
//     compression (the NEF item first, then the JPEG item), each announced to the source with
//     event 0 and followed by event 264. An item lists data objects 1 (image) and 8 (thumbnail);
//     a movie item 4 (video) and 8.
//   - capAcquire on data object 1 delivers the item's file through the data callback in pieces
//     (MaidFileInfo, kind 0x11; `start` left at 0, or telling where a piece belongs, as pieces
//     may come out of order: SetDeliveryPacing), calls the progress callback with bytes done and
//     total after each, then completes.
//     The pieces say removeObject true when the save media is the camera's memory (1): the item
//     then leaves the camera when the acquire completes. On the card (0) or on both (2) it stays.
//     A data callback answer other than 0 ends the delivery: the acquire completes with that
//     answer and the item stays.
//   - Removal is announced at the next poll: an item leaving the camera (delivered, or removed
//     with kNkMAIDCapability_Remove) sends event 1 (child removed) to its open item record for
//     each of its open data objects (data: the kind), then to the source (data: the item id); a
//     camera detached while its source is open sends event 1 to the module (data: source id).
//     Open records of what was removed stay valid until closed.
//   - Stopping a movie (capMovieRecord 0) creates the movie item and sends the source event 0,
//     then 265 (data: item id), then 277.
//   - capMovieData reads are checked: commandGet needs kind 0 and gives the total size;
//     commandGetArray needs kind 2, an offset where the previous piece ended (a read that skips
//     or rereads is refused, -122) and a buffer (dataSize) that holds the camera's piece of
//     5 MiB or the rest of the movie (else -125); dataSize 0 ends the transfer and a new one
//     starts at offset 0. Each piece reports progress (commandGetArray, capMovieData, bytes read,
//     total) to the movie data object's progress callback when it completes.
//   - Errors: an unknown or closed object record -120, a data type the capability does not take
//     -123, a null data pointer -121, a buffer smaller than the module must fill -125, a table
//     read whose count differs from the table's -124, a capability the object lacks or an
//     operation its entry does not allow -126, a value outside the list -122, opening a child
//     that is already open or does not exist -120, opening a second module -127.
//   - Closing an object drops its pending commands without calling their completions (their
//     callers may be gone); closing the source also ends live view and a recording.
//
// Environment variables read on first use when no test has called Reset (never by the program):
//   VENDRASKO_NIKON_CAMERA=0 no camera attached; VENDRASKO_NIKON_MODEL camera name;
//   VENDRASKO_NIKON_TYPE camera type (69); VENDRASKO_NIKON_BATTERY level, -1 mains (87);
//   VENDRASKO_NIKON_FAST=1 every delay zero; VENDRASKO_NIKON_PENDING_POLLS polls a command
//   answers "pending" (2); VENDRASKO_NIKON_SEED generator seed.
#pragma once

#include "maid/Maid.h"

#include <cstdint>

#if defined(_WIN32)
#define MAIDSIM_EXPORT __declspec(dllexport)
#else
#define MAIDSIM_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

constexpr std::uint32_t MAIDSIM_ANY = 0xFFFFFFFFu;

enum MaidSimCompletionMode : std::int32_t {
  maidsimCompleteInCall = 0,      // the completion runs inside the command's own call
  maidsimCompleteAfterPolls = 1,  // inside the n-th commandPollAsync after the command (n >= 1)
  maidsimCompleteNever = 2,       // never; the command stays pending
  maidsimCompletePollError = 3,   // never; while it is pending every poll answers SetPollError's code
  maidsimCompleteLateFailure = 4, // inside the n-th poll, with an error (SetLateFailure) and no result
};

// How a delivery's pieces come and what their `start` (file data) or rectangle top (line data)
// says. Whether real modules set `start` is not known; the program must take both.
enum MaidSimPieceOrder : std::int32_t {
  maidsimPiecesInOrder = 0,        // front to back, `start` and the rectangle top left at 0
  maidsimPiecesInOrderPlaced = 1,  // front to back, each saying where it belongs
  maidsimPiecesSwapped = 2,        // the first piece first, then each two neighbours second first,
                                   // each saying where it belongs
};

// capSaveMedia values: where the camera keeps a picture.
enum MaidSimSaveMedia : std::uint32_t {
  maidsimSaveToCard = 0,    // kept after delivery
  maidsimSaveToMemory = 1,  // delivered, then gone from the camera
  maidsimSaveToBoth = 2,    // delivered, and kept on the card
};

// Live view header values that replace the camera's own in every following image.
struct MaidSimLiveViewHeader {
  std::uint16_t widthNumerator;     // offset 8
  std::uint16_t heightNumerator;    // offset 10
  std::uint16_t widthDenominator;   // offset 12
  std::uint16_t heightDenominator;  // offset 14
  std::uint16_t areaWidth;          // offset 24
  std::uint16_t areaHeight;         // offset 26
  std::int32_t focusState;          // offset 48; -1 keeps the camera's own (0 out, 1 focusing, 2 in focus)
};

// One recorded commandSet or commandStart, in the order the module received them.
struct MaidSimCommandRecord {
  std::uint32_t objectType;  // MaidObjectType of the object it was sent to
  std::uint32_t objectId;
  std::uint32_t capability;
  std::uint32_t dataType;
  std::int64_t value;        // typeUnsigned/typeInteger: the value; typeEnumRef: its value field;
                             // typeCallbackRef: the procedure's address; otherwise 0
  std::int32_t result;       // what the call returned
};

// --- Whole module -------------------------------------------------------------------------
MAIDSIM_EXPORT void MaidSim_Reset(void);
// Delays: shutter (capture start to completion), USB-like transfer rate (0: instant), live view
// paced at its frame rate when `paceLiveView` is non-zero. Reset: all zero.
MAIDSIM_EXPORT void MaidSim_SetTiming(std::uint32_t shutterMillis, std::uint32_t bytesPerSecond,
                                      std::int32_t paceLiveView);
// Non-zero: the real clock; 0: a manual clock that only AdvanceClock moves (Reset's choice).
MAIDSIM_EXPORT void MaidSim_UseRealClock(std::int32_t real);
MAIDSIM_EXPORT void MaidSim_AdvanceClock(std::uint64_t micros);

// --- The camera -----------------------------------------------------------------------------
MAIDSIM_EXPORT void MaidSim_SetCameraPresent(std::int32_t present);  // 0: capChildren lists no source
MAIDSIM_EXPORT void MaidSim_SetSourceId(std::uint32_t id);           // 0 is listed as it is
MAIDSIM_EXPORT void MaidSim_SetAnnounceSource(std::int32_t announce);
MAIDSIM_EXPORT void MaidSim_SetCameraType(std::uint32_t type);       // capCameraType
MAIDSIM_EXPORT void MaidSim_SetCameraName(const char* name);         // any length; capName cuts to 255

// --- Capability tables (every object of the kind, from the next table read on) ---------------
MAIDSIM_EXPORT void MaidSim_RemoveCapability(std::uint32_t objectType, std::uint32_t capability);
// Only what the table reports; the module keeps answering with the capability's own data type.
MAIDSIM_EXPORT void MaidSim_SetCapabilityType(std::uint32_t objectType, std::uint32_t capability,
                                              std::uint32_t type);
// Takes MaidOperation bits away from the entry; the module then refuses those operations (-126).
MAIDSIM_EXPORT void MaidSim_DropCapabilityOperations(std::uint32_t objectType, std::uint32_t capability,
                                                     std::uint32_t operations);
// The next `times` commandCapabilityTable calls on objects of the kind answer -124.
MAIDSIM_EXPORT void MaidSim_FailNextTableRead(std::uint32_t objectType, std::uint32_t times);

// --- Values -----------------------------------------------------------------------------------
// Unsigned, integer and enumeration capabilities (for an enumeration: the current index):
// capBatteryLevel, capCameraType, capAFArea, capSaveMedia, kNkMAIDCapability_ModuleMode, the four
// text lists, capAFMode. 0 on success, -122 for an index outside the list, -126 for another
// capability. GetValue also reads capLiveView and capMovieRecord (1 on, 0 off); 0 for others.
MAIDSIM_EXPORT std::int32_t MaidSim_SetValue(std::uint32_t capability, std::int64_t value);
MAIDSIM_EXPORT std::int64_t MaidSim_GetValue(std::uint32_t capability);
// Replaces a packed-text list (capIsoSensitivity, capCompression, capImageSize, capWhiteBalance):
// `bytes` bytes of NUL-terminated texts back to back (0 for an empty list), and the current index,
// which is taken as it is, also outside the list.
MAIDSIM_EXPORT std::int32_t MaidSim_SetTextList(std::uint32_t capability, const char* packed,
                                                std::uint32_t bytes, std::uint32_t current);
// Copies the packed texts of a list into `buffer`; returns the list's byte count (copies nothing
// when `size` is smaller).
MAIDSIM_EXPORT std::uint32_t MaidSim_GetTextList(std::uint32_t capability, char* buffer, std::uint32_t size);
MAIDSIM_EXPORT std::int32_t MaidSim_SetAFModeValues(const std::uint32_t* values, std::uint32_t count,
                                                    std::uint32_t current);

// --- Commands ---------------------------------------------------------------------------------
// How commands complete. `command`/`capability` may be MAIDSIM_ANY; the most specific rule set
// last wins. commandOpen and commandPollAsync are always synchronous. A late failure set here
// completes with -121.
MAIDSIM_EXPORT void MaidSim_SetCompletion(std::uint32_t command, std::uint32_t capability,
                                          std::int32_t mode, std::uint32_t polls);
// A late failure: matching commands are accepted in their call, then complete with `result` at the
// `polls`-th poll (at least 1), their results never appearing; work they started (a delivery)
// stops there, having done what it did by then.
MAIDSIM_EXPORT void MaidSim_SetLateFailure(std::uint32_t command, std::uint32_t capability, std::uint32_t polls,
                                           std::int32_t result);
// Commands without a rule of their own answer "pending" at this many polls and complete at the
// next (Reset and hand run: 2; 0 completes at the first poll).
MAIDSIM_EXPORT void MaidSim_SetPendingPolls(std::uint32_t polls);
MAIDSIM_EXPORT void MaidSim_SetPollError(std::int32_t result);  // for maidsimCompletePollError; Reset: -121
// The next `times` matching calls (0: every call until Reset) answer `result` without acting.
// `command` may be commandPollAsync; `capability` may be MAIDSIM_ANY.
MAIDSIM_EXPORT void MaidSim_FailCommand(std::uint32_t command, std::uint32_t capability, std::int32_t result,
                                        std::uint32_t times);
// The same, only for objects of one kind (for commandOpen: the kind of the child opened).
MAIDSIM_EXPORT void MaidSim_FailCommandOn(std::uint32_t objectType, std::uint32_t command, std::uint32_t capability,
                                          std::int32_t result, std::uint32_t times);

// --- Capture and delivery -----------------------------------------------------------------
MAIDSIM_EXPORT void MaidSim_SetFilesPerShot(std::uint32_t files);     // 1 or 2; 0: from the compression
MAIDSIM_EXPORT void MaidSim_SetItemsAppear(std::int32_t appear);      // 0: captures create no item
MAIDSIM_EXPORT void MaidSim_SetItemDataTypes(std::uint32_t kinds);    // capDataTypes of new items; 0: natural
// Non-zero: a new item gets the lowest id no item on the camera has (a removed item's id comes
// back); 0 (Reset): ids count up and never come back.
MAIDSIM_EXPORT void MaidSim_SetItemIdReuse(std::int32_t reuse);
MAIDSIM_EXPORT void MaidSim_SetPictureSize(std::uint32_t width, std::uint32_t height);
// Every following picture file is exactly these bytes (copied); null restores rendered pictures.
MAIDSIM_EXPORT void MaidSim_SetPictureBytes(const void* bytes, std::uint32_t size);
MAIDSIM_EXPORT void MaidSim_SetDeliveryPieceSize(std::uint32_t bytes);  // at least 1
// Pieces a delivery hands out per poll (0: all at once) and their order (MaidSimPieceOrder), for
// a file and for line data alike. Reset and hand run: 1, maidsimPiecesInOrder.
MAIDSIM_EXPORT void MaidSim_SetDeliveryPacing(std::uint32_t piecesPerPoll, std::int32_t order);
MAIDSIM_EXPORT void MaidSim_SetFileKind(std::uint32_t kind);            // MaidFileInfo.kind; 0: natural
MAIDSIM_EXPORT void MaidSim_SetFileDataType(std::uint32_t fileDataType);  // 0: natural (1 JPEG, 4 NEF)
// 1: every delivered picture leaves the camera, 0: every one stays, -1 (Reset): as the save
// media says.
MAIDSIM_EXPORT void MaidSim_SetRemoveObject(std::int32_t remove);
// Extra deliveries in the same acquire, after the file: a thumbnail file (kind 0x18, JPEG) and
// the picture as line data (MaidImageInfo, kind 0x1, RGB rows in pieces of the piece size).
MAIDSIM_EXPORT void MaidSim_SetThumbnailDelivery(std::int32_t on);
MAIDSIM_EXPORT void MaidSim_SetLineDataDelivery(std::int32_t on);
// The next acquire stops after `afterPieces` pieces and completes with `result`.
MAIDSIM_EXPORT void MaidSim_FailDelivery(std::uint32_t afterPieces, std::int32_t result);
// The next acquire stops after `afterPieces` pieces and never completes.
MAIDSIM_EXPORT void MaidSim_StallDelivery(std::uint32_t afterPieces);
// The last file delivered completely: its size, and a copy of up to `size` bytes into `buffer`.
MAIDSIM_EXPORT std::uint32_t MaidSim_LastDeliveredSize(void);
MAIDSIM_EXPORT std::uint32_t MaidSim_CopyLastDelivered(void* buffer, std::uint32_t size);
// Items on the camera (not yet removed), oldest first.
MAIDSIM_EXPORT std::uint32_t MaidSim_ItemCount(void);
MAIDSIM_EXPORT std::uint32_t MaidSim_ItemId(std::uint32_t index);
// The last 8 items the camera made since Reset (pictures and movies, removed or not), oldest
// first, and the bytes of any of them: its size, and a copy of up to `size` bytes from `offset`.
MAIDSIM_EXPORT std::uint32_t MaidSim_MadeItemCount(void);
MAIDSIM_EXPORT std::uint32_t MaidSim_MadeItemId(std::uint32_t index);
MAIDSIM_EXPORT std::uint32_t MaidSim_ItemSize(std::uint32_t id);
MAIDSIM_EXPORT std::uint32_t MaidSim_CopyItem(std::uint32_t id, std::uint32_t offset, void* buffer, std::uint32_t size);

// --- Live view and movie ------------------------------------------------------------------
MAIDSIM_EXPORT void MaidSim_SetLiveViewHeader(const MaidSimLiveViewHeader* header);  // null: natural
MAIDSIM_EXPORT void MaidSim_SetLiveViewHeaderSize(std::uint32_t bytes);  // MAIDSIM_ANY: by type (384 for 69, else 128)
MAIDSIM_EXPORT void MaidSim_SetLiveViewImageSize(std::uint32_t bytes);   // cut every image to this; 0: whole
// The next movie's content: `bytes` bytes of a pattern (byte i is (i * 7 + i / 65536) & 0xFF)
// instead of the recorded .mov; 0 restores recorded movies.
MAIDSIM_EXPORT void MaidSim_SetMovieSize(std::uint32_t bytes);
// Pieces of `maxPiece` bytes (0: the camera's own 5 MiB); after `stallAfter` pieces every piece
// is of length 0 (MAIDSIM_ANY: never).
MAIDSIM_EXPORT void MaidSim_SetMoviePieces(std::uint32_t maxPiece, std::uint32_t stallAfter);
// The read after `afterPieces` pieces of the next movie transfer is accepted and then completes
// with `result`, delivering nothing.
MAIDSIM_EXPORT void MaidSim_FailMovieRead(std::uint32_t afterPieces, std::int32_t result);
MAIDSIM_EXPORT std::uint32_t MaidSim_MovieSize(void);  // the last movie recorded
MAIDSIM_EXPORT std::uint32_t MaidSim_CopyMovie(std::uint32_t offset, void* buffer, std::uint32_t size);

// --- Events and user requests, delivered at the next commandPollAsync ------------------------
// -120 when no such object is open (when queued or when due: then it is dropped).
MAIDSIM_EXPORT std::int32_t MaidSim_QueueEvent(std::uint32_t objectType, std::uint32_t id, std::uint32_t event,
                                               std::uint64_t data);
MAIDSIM_EXPORT std::int32_t MaidSim_QueueUserRequest(std::uint32_t type, std::uint32_t defaultAnswer,
                                                     const char* prompt, const char* detail);
MAIDSIM_EXPORT std::int64_t MaidSim_LastUserRequestAnswer(void);  // -1: none answered yet

// --- Read back ------------------------------------------------------------------------------
MAIDSIM_EXPORT std::uint32_t MaidSim_SetRecordCount(void);
MAIDSIM_EXPORT std::int32_t MaidSim_GetSetRecord(std::uint32_t index, MaidSimCommandRecord* out);  // 0 or -1
MAIDSIM_EXPORT std::uint32_t MaidSim_StartRecordCount(void);
MAIDSIM_EXPORT std::int32_t MaidSim_GetStartRecord(std::uint32_t index, MaidSimCommandRecord* out);
// Items removed through kNkMAIDCapability_Remove, in order.
MAIDSIM_EXPORT std::uint32_t MaidSim_RemovedItemCount(void);
MAIDSIM_EXPORT std::uint32_t MaidSim_RemovedItem(std::uint32_t index);
// 1 and the callback record when set, 0 when not set, -120 when no such object is open.
MAIDSIM_EXPORT std::int32_t MaidSim_GetCallback(std::uint32_t objectType, std::uint32_t id,
                                                std::uint32_t capability, MaidCallback* out);
MAIDSIM_EXPORT std::uint32_t MaidSim_OpenObjectCount(std::uint32_t objectType);  // MAIDSIM_ANY: all kinds
MAIDSIM_EXPORT void MaidSim_ClearRecords(void);  // forgets set, start and removal records

}  // extern "C"

// Every control function, for resolving them by name.
#define MAIDSIM_FUNCTIONS(X)                                                                   \
  X(Reset) X(SetTiming) X(UseRealClock) X(AdvanceClock) X(SetCameraPresent) X(SetSourceId)       \
  X(SetAnnounceSource) X(SetCameraType) X(SetCameraName) X(RemoveCapability) X(SetCapabilityType) \
  X(DropCapabilityOperations) X(FailNextTableRead) X(SetValue) X(GetValue) X(SetTextList)         \
  X(GetTextList) X(SetAFModeValues) X(SetCompletion) X(SetLateFailure) X(SetPendingPolls)         \
  X(SetPollError) X(FailCommand) X(FailCommandOn)                                                 \
  X(SetFilesPerShot) X(SetItemsAppear) X(SetItemDataTypes) X(SetItemIdReuse) X(SetPictureSize) X(SetPictureBytes)   \
  X(SetDeliveryPieceSize) X(SetDeliveryPacing) X(SetFileKind) X(SetFileDataType) X(SetRemoveObject) \
  X(SetThumbnailDelivery) X(SetLineDataDelivery) X(FailDelivery) X(StallDelivery)                 \
  X(LastDeliveredSize) X(CopyLastDelivered) X(ItemCount) X(ItemId) X(MadeItemCount) X(MadeItemId) \
  X(ItemSize) X(CopyItem) X(SetLiveViewHeader) X(SetLiveViewHeaderSize)                          \
  X(SetLiveViewImageSize) X(SetMovieSize) X(SetMoviePieces) X(FailMovieRead) X(MovieSize)         \
  X(CopyMovie)                                                                                    \
  X(QueueEvent) X(QueueUserRequest) X(LastUserRequestAnswer) X(SetRecordCount) X(GetSetRecord)    \
  X(StartRecordCount) X(GetStartRecord) X(RemovedItemCount) X(RemovedItem) X(GetCallback)         \
  X(OpenObjectCount) X(ClearRecords)

// The control functions of one loaded module, as pointers: sim.Reset(), sim.SetValue(...).
struct MaidSimApi {
#define MAIDSIM_POINTER(name) decltype(&MaidSim_##name) name = nullptr;
  MAIDSIM_FUNCTIONS(MAIDSIM_POINTER)
#undef MAIDSIM_POINTER
};

// Resolves every control function from a loaded module with the given lookup (GetProcAddress).
// False, with the api left partly filled, when one is missing.
// `lookup` is GetProcAddress, whose module handle and result types differ between systems.
template <typename Module, typename Lookup>
bool maidSimResolve(MaidSimApi& api, Module module, Lookup lookup) {
  bool complete = module != nullptr && lookup != nullptr;
#define MAIDSIM_RESOLVE(name)                                                            \
  if (complete) {                                                                        \
    api.name = reinterpret_cast<decltype(&MaidSim_##name)>(                              \
        reinterpret_cast<void*>(lookup(module, "MaidSim_" #name)));                       \
    complete = api.name != nullptr;                                                      \
  }
  MAIDSIM_FUNCTIONS(MAIDSIM_RESOLVE)
#undef MAIDSIM_RESOLVE
  return complete;
}

// Test defaults after Reset (index: 0-based current entry):
//   capIsoSensitivity  "Lo 1" "100" "125" "160" "200" "250" "320" "400" "500" "640" "800" "1000"
//                      "1250" "1600" "2000" "2500" "3200" "4000" "5000" "6400" "Hi 1"; index 1 ("100")
//   capCompression     "JPEG Basic" "JPEG Normal" "JPEG Fine" "RAW" "RAW + JPEG Basic"
//                      "RAW + JPEG Normal" "RAW + JPEG Fine"; index 2 ("JPEG Fine")
//   capImageSize       "6000x4000" "4496x3000" "2992x2000"; index 0
//   capWhiteBalance    "Auto" "Incandescent" "Fluorescent" "Direct sunlight" "Flash" "Cloudy"
//                      "Shade" "Choose color temp." "Preset manual"; index 0
//   capAFMode          values 0, 2, 3 (AF-S, AF-F, MF(fix)); index 0
//   capAFArea 2, capBatteryLevel 87 (integer), capSaveMedia 0, capLiveView 0, capMovieRecord 0,
//   kNkMAIDCapability_ModuleMode 0, capCameraType 69.
