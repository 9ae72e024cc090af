// Test control of the simulated Canon library (libEDSDK.so). These functions are exported by the
// same library as the Eds* interface but are never called by the program: only tests, benchmarks
// and the library's own environment reading use them. Camera numbers are positions in the camera
// list (0 is the first camera, the one the program opens).
//
// Every function is thread-safe. Functions that return EdsError answer 0 on success,
// kEdsErrInvalidParameter for a camera number or count out of range, kEdsErrPropertyUnavailable
// for a property id the camera does not have, kEdsErrInvalidPointer for a null pointer that is
// not allowed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "edsdk/EdsApi.h"

extern "C" {

// ---- Whole library -----------------------------------------------------------------------------

// Back to the built-in defaults, as if the library had just been loaded without any environment
// variable: one camera, default models and settings, empty cards, real clock, realistic timing,
// no faults, no records. Terminates the library (every reference becomes invalid, open file
// streams are closed, background work is stopped) and drops object events not yet delivered.
void EdsSimReset(void);

// ---- Cameras -----------------------------------------------------------------------------------

constexpr int kEdsSimMaxCameras = 2;

// Attaches 0, 1 or 2 cameras; the camera lists made from now on hold that many.
EdsError EdsSimAttachCameras(int count);
int EdsSimAttachedCameras(void);

// The description that EdsGetDeviceInfo reports (up to 255 characters are kept).
EdsError EdsSimSetModelName(int camera, const char* name);

// Seeds the camera's generator (small timing jitter); the same seed gives the same behaviour.
EdsError EdsSimSetSeed(int camera, std::uint64_t seed);

// ---- Properties --------------------------------------------------------------------------------

// Makes `value` the property's current value without looking at its descriptor, so a value
// that the descriptor does not list can be current. Battery level: 0..100, or kEdsBatteryOnMains.
// Only the reported value changes: live view (0x500) and recording (0x510) start and stop only
// through EdsSetPropertyData, as the program drives them.
EdsError EdsSimSetPropertyValue(int camera, EdsPropertyID id, EdsUInt32 value);
EdsError EdsSimGetPropertyValue(int camera, EdsPropertyID id, EdsUInt32* value);

// Replaces the list of values EdsGetPropertyDesc reports (ISO, image quality, white balance,
// live-view AF mode); at most 128 values. The current value is left alone.
EdsError EdsSimSetPropertyDesc(int camera, EdsPropertyID id, const EdsInt32* values, int count);

// What the live-view image reports as 0x540 (coordinate system) and 0x541 (zoom rectangle).
EdsError EdsSimSetEvfCoordinates(int camera, EdsSize coordinateSystem, EdsRect zoomRect);

// Makes 0x104 answer exactly this record instead of the simulated focus points; null goes back
// to the simulated ones.
EdsError EdsSimSetFocusInfo(int camera, const EdsFocusInfo* info);

// ---- Timing and sizes --------------------------------------------------------------------------

struct EdsSimTiming {
  std::uint32_t exposureMicros;          // take-picture until the files exist (default 200 ms)
  std::uint64_t transferBytesPerSecond;  // download rate; 0: as fast as the host allows (35 MB/s)
  std::uint32_t liveViewFrameMicros;     // live-view frame period; 0: a new frame per call (30 fps)
  std::uint32_t liveViewWarmupFrames;    // 0xA102 answers after the PC output is switched on (3)
  std::uint32_t autoFocusMicros;         // focusing until the point is sharp (300 ms)
  std::uint32_t movieWriteMicros;        // writing the movie to the card after stop (500 ms)
  std::uint32_t focusHoldMicros;         // how long focus holds after a focusing cycle (3 s)
};

EdsError EdsSimSetTiming(const EdsSimTiming* timing);
EdsError EdsSimGetTiming(EdsSimTiming* timing);
// Every delay zero and no warm-up frames; the focus hold is kept.
void EdsSimSetNoDelays(void);

// Divides still picture sizes (6000 x 4000 for Large) by `divisor` (1..100) so tests stay small.
// Live-view frames and movies keep their size.
EdsError EdsSimSetImageScale(int divisor);

// The clock the cameras live by. A manual clock moves only when a test advances it, or when the
// library itself waits (exposure, transfer pacing, frame pacing, focusing): such a wait moves the
// manual clock to the time it waited for instead of sleeping.
void EdsSimUseManualClock(std::uint64_t startMicros);
void EdsSimUseRealClock(void);
void EdsSimAdvanceClock(std::uint64_t micros);
std::uint64_t EdsSimClockMicros(void);

// ---- Faults ------------------------------------------------------------------------------------

constexpr int kEdsSimAlways = -1;
constexpr EdsUInt32 kEdsSimAnySelector = 0xFFFFFFFF;

// Makes the exported function named `function` (for example "EdsDownload") return `result`
// without doing anything else, for the next `times` calls or, with kEdsSimAlways, every call.
// `selector` narrows the fault to calls of EdsSendCommand with that command, or of
// EdsGetPropertySize / EdsGetPropertyData / EdsSetPropertyData / EdsGetPropertyDesc with that
// property id; kEdsSimAnySelector matches every call. Faults are checked in the order injected.
// Returns kEdsErrInvalidParameter for a name the library does not export, or times of 0 or
// below -1.
EdsError EdsSimFailCall(const char* function, EdsError result, int times);
EdsError EdsSimFailCallFor(const char* function, EdsUInt32 selector, EdsError result, int times);
void EdsSimClearFaults(void);

// The next `count` EdsDownloadEvfImage calls for this camera answer 0xA102.
EdsError EdsSimSetFramesNotReady(int camera, int count);

// The next capture makes its files but posts no object event (a download that never arrives).
EdsError EdsSimSuppressNextCaptureEvents(int camera);

// The next captured file gets this camera file name instead of IMG_nnnn.xxx; each call queues one
// name, used in order (the RAW file of a RAW+JPEG shot comes first). Names are kept as given, up
// to 255 characters.
EdsError EdsSimQueueFileName(int camera, const char* name);

// The camera's next download (of any file) breaks off after `bytes` bytes, which reach the
// stream, and EdsDownload answers `error` (for example kEdsErrTransferFailed).
EdsError EdsSimFailNextTransfer(int camera, std::uint64_t bytes, EdsError error);

// The camera's next download stalls for `micros` before its first byte (no data, no progress),
// then goes on.
EdsError EdsSimStallNextTransfer(int camera, std::uint64_t micros);

// The next capture's files are deleted from the camera right after their object events are
// posted: the events are still delivered, and reading their items fails.
EdsError EdsSimDeleteNextCaptureFiles(int camera);

// Deletes the newest card file of that name, as the camera's own buttons would
// (kEdsErrInvalidParameter when the card has none).
EdsError EdsSimDeleteCardFile(int camera, const char* name);

// Old kindness, for tests about something else: recording starts whatever the save-to setting
// and the output device are, and stopping a recording that never started is accepted.
EdsError EdsSimRecordAnywhere(int camera);

// The camera's own shutter button pressed completely: a picture the program did not command,
// taken and announced as a take-picture command's would be (and refused as it would be:
// kEdsErrTakePictureRefused without save-to PC and a capacity, kEdsErrDeviceBusy while a movie
// records; kEdsErrDeviceNotFound for a camera not attached). Not recorded as a command.
EdsError EdsSimPressBodyShutter(int camera);

// Puts a file on the camera's card.
EdsError EdsSimAddCardFile(int camera, const char* name, const void* data, std::uint64_t size);

// Raises an object event for the camera as the camera would: its handler runs inside the next
// EdsGetEvent (on Windows: when the UI thread pumps its messages). With a file name the event carries a new directory-item reference to that card file
// (kEdsErrInvalidParameter when the card has none of that name); with null, a null reference.
EdsError EdsSimPostObjectEvent(int camera, EdsObjectEvent event, const char* cardFileName);

// ---- What the program did ----------------------------------------------------------------------
// Records are kept in call order, including calls that failed (with their result), from the
// last EdsSimReset or EdsSimClearRecords on.

struct EdsSimCommandRecord {
  int camera;
  EdsCameraCommand command;
  EdsInt32 param;
  EdsError result;
};

struct EdsSimPropertyWrite {
  int camera;
  EdsPropertyID id;
  EdsUInt32 size;   // bytes passed
  EdsUInt32 value;  // the first 4 bytes as a 32-bit value (0 when fewer were passed)
  EdsError result;
};

struct EdsSimCapacityRecord {
  int camera;
  EdsCapacity capacity;
  EdsError result;
};

struct EdsSimObjectEventRecord {
  int camera;
  EdsObjectEvent event;
  char fileName[256];  // empty for an event without an item
};

int EdsSimCommandCount(void);
EdsError EdsSimGetCommand(int index, EdsSimCommandRecord* record);
int EdsSimPropertyWriteCount(void);
EdsError EdsSimGetPropertyWrite(int index, EdsSimPropertyWrite* record);
int EdsSimCapacityCount(void);
EdsError EdsSimGetCapacity(int index, EdsSimCapacityRecord* record);
// Object events posted (delivered or not).
int EdsSimObjectEventCount(void);
EdsError EdsSimGetObjectEvent(int index, EdsSimObjectEventRecord* record);
// Card files removed through EdsDeleteDirectoryItem, by camera file name.
int EdsSimDeletedItemCount(void);
EdsError EdsSimGetDeletedItem(int index, char* name, std::size_t nameSize);
void EdsSimClearRecords(void);

// References not yet released (camera lists, cameras, streams, items, live-view images), and
// the streams among them.
int EdsSimLiveReferenceCount(void);
int EdsSimOpenStreamCount(void);

// The camera's copy of a file: files on the card and the last few transferred to the PC, newest
// first when names repeat. Copies at most `bufferSize` bytes (buffer may be null to ask the size)
// and returns the file's size, or -1 when the camera has no such file.
std::int64_t EdsSimGetCardFile(int camera, const char* name, void* buffer, std::uint64_t bufferSize);
// Files currently on the card (not those only transferred to the PC).
int EdsSimCardFileCount(int camera);
// 1 when the camera still holds its own copy of the file: on the card, or waiting in the camera
// for the PC (the PC has not confirmed it with EdsDownloadComplete); 0 when it has none.
int EdsSimCameraHoldsFile(int camera, const char* name);

}  // extern "C"
