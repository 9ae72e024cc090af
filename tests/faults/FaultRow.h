// One row of the fault sweep: a user action on one brand, one library call of that action made
// to fail through the simulator's test controls, and what the user and the diagnostics must
// show afterwards.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "maid/Maid.h"
#include "sim/edsdk/EdsSim.h"

enum class Brand { canon, nikon };

enum class Action {
  startUp,
  fillLists,  // the lists refilled by a brand switch
  setIso,
  setCompression,
  setWhiteBalance,
  setAFMode,
  setImageSize,  // Nikon
  setAFArea,     // Nikon
  toBox,
  toFile,
  both,
  liveViewStart,
  liveViewPass,
  liveViewStop,
  autoFocus,
  movieStart,
  movieStop,
};

// How the call is made to fail.
struct Fault {
  enum class Kind {
    none,                // nothing fails: the row shows what the action does when all goes well
    edsCall,             // EdsSimFailCallFor(function, selector, result, times)
    edsFramesNotReady,   // the next `times` live-view downloads answer 0xA102
    edsNoCaptureEvent,   // the capture makes its file but announces nothing
    edsTransferBreaksOff,  // the next download stops after `amount` bytes with `result`
    edsTransferStalls,     // the next download stalls `amount` microseconds before its first byte
    edsDeletedBeforeDelivery,  // the capture's files are deleted on the camera before their events arrive
    maidCommand,         // MaidSim_FailCommandOn(objectType, command, capability, result, times)
    maidNeverCompletes,  // the command stays pending for ever
    maidPollFails,       // while the command is pending every poll answers an error
    maidNoItem,          // the release creates no item
    maidDeliveryFails,   // the acquire stops after its first piece with `result`
    maidMovieStalls,     // the movie pieces stop bringing bytes after the first
    maidLateFailure,     // accepted in its call, the command completes with `result` at poll `times`
    maidDeliveryStalls,  // the acquire's pieces stop after `times` of them and it never completes
    maidMovieReadFails,  // the movie read after `times` pieces completes with `result`
    maidKeepsItems,      // the camera keeps what it delivers: its card as save media, the program's
                         // choice of its memory refused
    maidKeepsRawPlusJpeg,  // the same, with "RAW + JPEG Fine" chosen in the window first
    // The file system, for either brand:
    diskFull,            // writes fail with "no space left" after `times` bytes
    folderUnwritable,    // the current directory is mounted read-only (skipped where that is refused)
    nameTaken,           // a file already holds the name of the first file (`function`)
    linkAtName,          // a symbolic link to a file outside the folder holds that name
    danglingLinkAtName,  // a link to nothing holds that name
  };
  Kind kind;
  const char* function = nullptr;  // edsCall
  std::uint32_t selector = kEdsSimAnySelector;
  std::int32_t result = 0;
  int times = kEdsSimAlways;  // edsCall; maidCommand: 0 means every call
  std::uint32_t objectType = 0;  // maidCommand: 0 any object
  std::uint32_t command = 0;
  std::uint32_t capability = 0;
  std::uint64_t amount = 0;  // edsTransferBreaksOff: bytes; edsTransferStalls: microseconds
};

// What the user sees after the action, beside the diagnostics.
enum class Outcome {
  // Start-up: the brand is missing (its button disabled, the other brand selected), or still
  // there as if nothing had failed.
  brandMissing,
  brandPresent,
  brandUnnamed,  // present, but its name could not be read: Camera_Name is empty
  // No camera at all: the message box "Camera lookup failure".
  lookupFailure,
  // Lists: the refilled list keeps the entries and the selection it had; or it keeps the
  // entries without a selection, and sends the camera nothing.
  listKept,
  listUnselected,
  // Settings: the list keeps the user's choice, the camera keeps its old value; or the camera
  // took the value.
  settingRefused,
  settingTaken,
  // Captures: "capture error" and nothing new (no picture shown, no file); the picture arrives
  // anyway; it arrives without bytes to show ("can't display").
  captureError,
  // "capture error" although the picture arrived whole: the acquire never reported its end.
  // A capture to file leaves the complete file.
  captureErrorAfterDelivery,
  captured,
  capturedTwoFiles,  // a capture to file of a two-file shot: both arrive, each once
  undisplayable,
  // Both: which of the two files arrive.
  bothCanonMissing,
  bothNikonMissing,
  bothArrive,
  // Live view: frames are shown; no frame is shown. Either way the loop ends at the second
  // click and the window is back in its off state.
  framesShown,
  noFrames,
  // Live view stop: the camera's live view stays on, or goes off.
  cameraLiveViewStaysOn,
  cameraLiveViewOff,
  // Focus and other steps whose failure only shows in the diagnostics.
  diagnosticsOnly,
  // Movie start: the window records although the camera does not, or both record; movie stop:
  // no movie file (the window's wait still ends), or the movie arrives.
  notRecording,
  recording,
  movieMissing,
  movieSaved,
};

struct FaultRow {
  std::string name;  // the test's name
  Brand brand;
  Action action;
  Fault fault;
  // Text the failing step writes to the debug output or to standard output (null: none).
  const char* debugText;
  const char* stdoutText;
  Outcome outcome;
};

std::vector<FaultRow> canonFaultRows();
std::vector<FaultRow> nikonFaultRows();

struct MaidSimApi;
// The Nikon camera's copy of a file the program wrote: the item it made that holds these bytes,
// else (to show what differs) its last delivered picture or its last movie.
std::string nikonCameraCopyOf(const MaidSimApi& sim, const std::string& name, const std::string& written);
// Every picture and movie the Nikon camera made in the row exists whole somewhere, on the PC (a
// file, or the picture handed to the window) or still on the camera, and never twice on the PC;
// after a success, a camera that lets go of what it delivered holds no copy any more.
void expectOneCopyOfEachNikonShot(const MaidSimApi& sim, const FaultRow& row);

inline std::ostream& operator<<(std::ostream& out, const FaultRow& row) { return out << row.name; }
