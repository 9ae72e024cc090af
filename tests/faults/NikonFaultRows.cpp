// The Nikon rows of the fault sweep: for each user action, every MAID command the Nikon back end
// issues for it (and the ways a command can fail to end: never, with failing polls, failing when
// it completes, a transfer failing or stalling part-way), failing in turn, and a camera that keeps
// what it delivers; with the check of the camera's copies against the PC's.
#include <gtest/gtest.h>

#include <algorithm>

#include "faults/FaultRow.h"
#include "nikon/MaidCommands.h"
#include "shared/TransferState.h"
#include "sim/maid/MaidSim.h"
#include "support/Files.h"

namespace {

// Builds the table of Nikon fault rows and holds the checks that compare the simulated camera's
// items with what reached the PC. Small helpers turn a command, a poll count or a file system
// state into a Fault. nikonFaultRows pairs each fault with an action, the texts to look for and
// the expected Outcome, and appends the shared capture steps once for each of two actions. After a
// row has run, the last two functions read the simulator, the folder's files and the delivered
// picture in memory, and match them by content. kFailed is the result a faulted command gives
// unless its row names another.
constexpr std::int32_t kFailed = resultUnexpectedError;
// Short on purpose: it stands in every row below, and the rows are read as a table.
constexpr Brand N = Brand::nikon;

// Every matching command (times 0) or only the next `times`.
Fault command(std::uint32_t objectType, std::uint32_t command, std::uint32_t capability, int times = 0,
              std::int32_t result = kFailed) {
  // The initialiser is positional, so it depends on the order of Fault's members: kind, file name,
  // an unused 0, result, the count, then object type, command and capability. The fifth value is
  // the one to watch, because the other helpers put polls or bytes there. In this body `command`
  // means the parameter, not the function.
  return Fault{Fault::Kind::maidCommand, nullptr, 0, result, times, objectType, command, capability};
}

// Takes no object type and passes 0 for it, so a row made here is told apart by command and
// capability alone. No result is given either, since a command that never ends has none to report.
Fault never(std::uint32_t command, std::uint32_t capability) {
  return Fault{Fault::Kind::maidNeverCompletes, nullptr, 0, 0, 0, 0, command, capability};
}

// Differs from never() only in its kind: here it is the polling that reports the failure, while
// the command itself is still under way. As there, the object type stays 0.
Fault pollFails(std::uint32_t command, std::uint32_t capability) {
  return Fault{Fault::Kind::maidPollFails, nullptr, 0, 0, 0, 0, command, capability};
}

// Accepted in its call, then failing when it completes at the `polls`-th poll.
Fault late(std::uint32_t command, std::uint32_t capability, int polls = 2) {
  // The poll count travels in the slot that command() uses for `times`, so it is not a number of
  // repeats. It decides how much happens before the failure: on the acquire, 1 fails with the
  // transfer just begun, while 400 lets the whole picture arrive first.
  return Fault{Fault::Kind::maidLateFailure, nullptr, 0, kFailed, polls, 0, command, capability};
}

// For faults that belong to no single command, so object type, command and capability keep their
// defaults. What `result` and `times` mean depends on the kind: the failing delivery row passes
// only a result, the stalling one only a count of 2, and the failing movie read passes both.
Fault special(Fault::Kind kind, std::int32_t result = 0, int times = 0) {
  return Fault{kind, nullptr, 0, result, times};
}

// Gives the control rows: the same action with nothing failing, which shows that the expected
// outcome of the faulted rows beside it comes from the fault and not from the set-up.
Fault noFault() { return Fault{Fault::Kind::none}; }

// The file system; `name` is the first file the action writes.
Fault fileSystem(Fault::Kind kind, const char* name = nullptr, int bytes = 0) {
  // `bytes` goes into the slot that holds `times` elsewhere. The disk-full rows use it, with 1000
  // for a picture and 10000 for a movie, and leave the name null; the rows about an occupied name
  // do the reverse and give "Image001.jpg" with 0 bytes.
  return Fault{kind, name, 0, 0, bytes};
}

// A step of a capture, which ToBox and ToFile share.
struct CaptureStep {
  // Only the second half of the row's name; addCaptureRows puts the action's prefix in front, so
  // it must be unique within this list but not across actions.
  const char* name;
  Fault fault;
  // Null where the step names no text. The same holds for stdoutText, and a step may name one,
  // both or neither: Start_Acquire names both.
  const char* debugText;
  const char* stdoutText;
  // How the whole capture should end, which is not always in failure: a refused Set_SaveMedia or a
  // failed Close_ImageData still ends in `captured`, because the picture arrives all the same.
  Outcome outcome;
};

// The list is a function-local static, built on the first call and shared by later ones, so the
// returned reference stays valid for the whole run. Entries follow the order of a capture, from
// save medium through release, item listing and item opening to the acquire and the closing, which
// makes a gap easy to spot when a command is added.
const std::vector<CaptureStep>& captureSteps() {
  // Set_DataCallback fails one time only, so a later set of the same capability, such as the one
  // that clears the callback, is not hit by the fault. The acquire rows show how timing alone
  // changes the expectation: failing at poll 1 expects captureError, failing at poll 400 expects
  // captureErrorAfterDelivery, because by then the picture is complete and must not be lost.
  static const std::vector<CaptureStep> steps = {
      {"NoFault", noFault(), nullptr, nullptr, Outcome::captured},
      {"Set_SaveMedia", command(objectSource, commandSet, capSaveMedia), "set save to sdram failed\n", nullptr,
       Outcome::captured},
      {"Start_Capture", command(objectSource, commandStart, capCapture), "cature error\n", nullptr,
       Outcome::captureError},
      {"Start_Capture_NeverCompletes", never(commandStart, capCapture), "cature error\n", nullptr,
       Outcome::captureError},
      // A failing poll ends the wait for the release before it completed: the release failed.
      {"Start_Capture_PollFails", pollFails(commandStart, capCapture), "cature error\n", nullptr,
       Outcome::captureError},
      // The camera took the picture and then failed the release: it keeps the picture.
      {"Start_Capture_FailsLate", late(commandStart, capCapture), "cature error\n", nullptr, Outcome::captureError},
      {"Get_Children", command(objectSource, commandGet, capChildren), nullptr, nullptr, Outcome::captureError},
      {"Get_Children_FailsLate", late(commandGet, capChildren), nullptr, nullptr, Outcome::captureError},
      {"NoItemListed", special(Fault::Kind::maidNoItem), "There is no item.\n", nullptr, Outcome::captureError},
      {"GetArray_Children", command(objectSource, commandGetArray, capChildren), nullptr, nullptr,
       Outcome::captureError},
      {"Open_Item", command(objectItem, commandOpen, MAIDSIM_ANY), "Item object can't be opened.\n", nullptr,
       Outcome::captureError},
      {"CapabilityCount_Item", command(objectItem, commandCapabilityCount, MAIDSIM_ANY), nullptr, nullptr,
       Outcome::captureError},
      {"Get_DataTypes", command(objectItem, commandGet, capDataTypes), nullptr, nullptr, Outcome::captureError},
      {"Open_ImageData", command(objectDataObj, commandOpen, MAIDSIM_ANY), nullptr, "Image object can't be opened.",
       Outcome::captureError},
      {"Set_DataCallback", command(objectDataObj, commandSet, capDataCallback, 1), nullptr, nullptr,
       Outcome::captureError},
      {"Set_DataCallback_FailsLate", late(commandSet, capDataCallback), nullptr, nullptr, Outcome::captureError},
      {"Start_Acquire", command(objectDataObj, commandStart, capAcquire), "Command _CapStart failed\n",
       "g_bFileRemoved is false\n", Outcome::captureError},
      {"Start_Acquire_NeverCompletes", never(commandStart, capAcquire), nullptr, nullptr,
       Outcome::captureErrorAfterDelivery},
      // The data callback cannot be cleared while the polls fail: the delivery goes on, into a
      // record that stays.
      {"Start_Acquire_PollFails", pollFails(commandStart, capAcquire), nullptr, nullptr, Outcome::captureError},
      // Part of the picture has arrived when the acquire fails; nothing is left under a name.
      {"Start_Acquire_FailsPartWay", late(commandStart, capAcquire, 1), "dataproc entered transfered:0", nullptr,
       Outcome::captureError},
      // The whole picture has arrived, then the acquire fails: the camera keeps its copy.
      {"Start_Acquire_FailsAfterDelivery", late(commandStart, capAcquire, 400), nullptr, nullptr,
       Outcome::captureErrorAfterDelivery},
      {"Delivery_Stalls", special(Fault::Kind::maidDeliveryStalls, 0, 2), "dataproc entered transfered:0", nullptr,
       Outcome::captureError},
      {"Delivery_FileCreateFailed", special(Fault::Kind::maidDeliveryFails, resultFileCreateFailed), nullptr, nullptr,
       Outcome::captureError},
      {"Close_ImageData", command(objectDataObj, commandClose, MAIDSIM_ANY), nullptr, nullptr, Outcome::captured},
      {"KeptItems", special(Fault::Kind::maidKeepsItems), "set save to sdram failed\n", nullptr, Outcome::captured},
  };
  return steps;
}

// Appends to `rows` and leaves what is there in place. Each step becomes one row, so a step added
// to captureSteps is swept for both actions without further edits.
void addCaptureRows(std::vector<FaultRow>& rows, const char* prefix, Action action) {
  for (const CaptureStep& step : captureSteps()) {
    // The prefix is made a std::string first because two C strings cannot be joined with +. With
    // prefix "ToBox" and step "Open_Item" the row is called "ToBox_Open_Item". The texts are
    // copied as pointers, which is sound because they point at string literals.
    rows.push_back({std::string(prefix) + "_" + step.name, N, action, step.fault, step.debugText, step.stdoutText,
                    step.outcome});
  }
}

}  // namespace

// Returns a fresh vector on each call, so a caller may add to it or reorder it freely. Rows are
// grouped by action in the order a user meets them, start-up first, and the capture rows come last
// because they are generated and not written out.
std::vector<FaultRow> nikonFaultRows() {
  // A row's outcome says how far a failure may spread. At start-up a failed callback means
  // brandMissing, but a failed module mode still expects brandPresent. SetAFMode_Get expects
  // settingTaken, so a failed read must not stop the set that follows. A failed Remove still
  // expects movieSaved, since the file is complete by then. StartUp_Open_Module and its _Alone
  // twin carry the same fault and texts and differ only in name and outcome, so the fault alone
  // does not tell rows apart. Likewise the live view faults recur under start and stop with
  // different outcomes.
  std::vector<FaultRow> rows = {
      // Start-up: the module object, its capability table and callbacks, the module mode, the
      // first source's id, the source object, its type and name.
      {"StartUp_Open_Module", N, Action::startUp, command(objectModule, commandOpen, MAIDSIM_ANY),
       "Module object can't be opened.\n", nullptr, Outcome::brandMissing},
      {"StartUp_Open_Module_Alone", N, Action::startUp, command(objectModule, commandOpen, MAIDSIM_ANY),
       "Module object can't be opened.\n", nullptr, Outcome::lookupFailure},
      {"StartUp_CapabilityCount_Module", N, Action::startUp,
       command(objectModule, commandCapabilityCount, MAIDSIM_ANY), "Failed in enumeration of capabilities.", nullptr,
       Outcome::brandMissing},
      {"StartUp_CapabilityTable_Module", N, Action::startUp,
       command(objectModule, commandCapabilityTable, MAIDSIM_ANY), "get enumcapabilities failed\n", nullptr,
       Outcome::brandMissing},
      {"StartUp_CapabilityCount_NeverCompletes", N, Action::startUp, never(commandCapabilityCount, MAIDSIM_ANY),
       "Failed in enumeration of capabilities.", nullptr, Outcome::brandMissing},
      {"StartUp_CapabilityCount_FailsLate", N, Action::startUp, late(commandCapabilityCount, MAIDSIM_ANY),
       "Failed in enumeration of capabilities.", nullptr, Outcome::brandMissing},
      {"StartUp_Set_EventCallback_FailsLate", N, Action::startUp, late(commandSet, capEventCallback),
       "Failed in setting a call back function.", nullptr, Outcome::brandMissing},
      {"StartUp_Get_Name_FailsLate", N, Action::startUp, late(commandGet, capName), "get camera name failed\n",
       nullptr, Outcome::brandUnnamed},
      {"StartUp_Set_ProgressCallback", N, Action::startUp, command(objectModule, commandSet, capProgressCallback),
       "Failed in setting a call back function.", nullptr, Outcome::brandMissing},
      {"StartUp_Set_EventCallback", N, Action::startUp, command(objectModule, commandSet, capEventCallback),
       "Failed in setting a call back function.", nullptr, Outcome::brandMissing},
      {"StartUp_Set_UserRequestCallback", N, Action::startUp,
       command(objectModule, commandSet, capUserRequestCallback), "Failed in setting a call back function.", nullptr,
       Outcome::brandMissing},
      {"StartUp_Set_ModuleMode", N, Action::startUp, command(objectModule, commandSet, kNkMAIDCapability_ModuleMode),
       "Failed in setting kNkMAIDCapability_ModuleMode.", nullptr, Outcome::brandPresent},
      {"StartUp_Get_Children", N, Action::startUp, command(objectModule, commandGet, capChildren),
       "source not found\n", nullptr, Outcome::brandMissing},
      {"StartUp_GetArray_Children", N, Action::startUp, command(objectModule, commandGetArray, capChildren),
       "source not found\n", nullptr, Outcome::brandMissing},
      {"StartUp_Open_Source", N, Action::startUp, command(objectSource, commandOpen, MAIDSIM_ANY),
       "Source object can't be opened.\n", "Failed in Opening an object.", Outcome::brandMissing},
      {"StartUp_Get_CameraType", N, Action::startUp, command(objectSource, commandGet, capCameraType), nullptr,
       nullptr, Outcome::brandPresent},
      {"StartUp_Get_Name", N, Action::startUp, command(objectSource, commandGet, capName), "get camera name failed\n",
       nullptr, Outcome::brandUnnamed},

      // Lists refilled at a brand switch: each list's enumeration, then its element array.
      {"FillLists_Get_Iso", N, Action::fillLists, command(objectSource, commandGet, capIsoSensitivity), nullptr,
       nullptr, Outcome::listKept},
      {"FillLists_GetArray_Compression", N, Action::fillLists, command(objectSource, commandGetArray, capCompression),
       nullptr, nullptr, Outcome::listKept},
      {"FillLists_Get_ImageSize", N, Action::fillLists, command(objectSource, commandGet, capImageSize), nullptr,
       nullptr, Outcome::listKept},
      {"FillLists_Get_WhiteBalance", N, Action::fillLists, command(objectSource, commandGet, capWhiteBalance), nullptr,
       nullptr, Outcome::listKept},
      {"FillLists_Get_AFMode", N, Action::fillLists, command(objectSource, commandGet, capAFMode), nullptr, nullptr,
       Outcome::listKept},
      {"FillLists_GetArray_AFMode", N, Action::fillLists, command(objectSource, commandGetArray, capAFMode), nullptr,
       nullptr, Outcome::listKept},
      {"FillLists_Get_AFArea", N, Action::fillLists, command(objectSource, commandGet, capAFArea), nullptr, nullptr,
       Outcome::listUnselected},
      {"FillLists_GetArray_Iso_FailsLate", N, Action::fillLists, late(commandGetArray, capIsoSensitivity), nullptr,
       nullptr, Outcome::listKept},

      // Settings: one set each (the focus mode reads its enumeration first).
      {"SetIso_NoFault", N, Action::setIso, noFault(), nullptr, nullptr, Outcome::settingTaken},
      {"SetIso_Set", N, Action::setIso, command(objectSource, commandSet, capIsoSensitivity), nullptr, nullptr,
       Outcome::settingRefused},
      {"SetCompression_Set", N, Action::setCompression, command(objectSource, commandSet, capCompression), nullptr,
       nullptr, Outcome::settingRefused},
      {"SetImageSize_Set", N, Action::setImageSize, command(objectSource, commandSet, capImageSize), nullptr, nullptr,
       Outcome::settingRefused},
      {"SetWhiteBalance_Set", N, Action::setWhiteBalance, command(objectSource, commandSet, capWhiteBalance), nullptr,
       nullptr, Outcome::settingRefused},
      {"SetAFMode_Get", N, Action::setAFMode, command(objectSource, commandGet, capAFMode), nullptr, nullptr,
       Outcome::settingTaken},
      {"SetAFMode_Set", N, Action::setAFMode, command(objectSource, commandSet, capAFMode), nullptr, nullptr,
       Outcome::settingRefused},
      {"SetAFArea_Set", N, Action::setAFArea, command(objectSource, commandSet, capAFArea), nullptr, nullptr,
       Outcome::settingRefused},
      {"SetIso_Set_FailsLate", N, Action::setIso, late(commandSet, capIsoSensitivity), nullptr, nullptr,
       Outcome::settingRefused},
      {"SetAFMode_Set_FailsLate", N, Action::setAFMode, late(commandSet, capAFMode), nullptr, nullptr,
       Outcome::settingRefused},

      // Both cameras, the Nikon halves: the release into the camera's memory, then the download.
      {"Both_Set_SaveMedia", N, Action::both, command(objectSource, commandSet, capSaveMedia),
       "set save to sdram failed\n", nullptr, Outcome::bothArrive},
      {"Both_Start_CaptureNoWait", N, Action::both, command(objectSource, commandStart, capCaptureNoWait),
       "cature error\n", nullptr, Outcome::bothNikonMissing},
      {"Both_NoItemListed", N, Action::both, special(Fault::Kind::maidNoItem), "There is no item.\n", nullptr,
       Outcome::bothNikonMissing},
      {"Both_Start_Acquire", N, Action::both, command(objectDataObj, commandStart, capAcquire),
       "Command _CapStart failed\n", nullptr, Outcome::bothNikonMissing},
      {"Both_Start_CaptureNoWait_FailsLate", N, Action::both, late(commandStart, capCaptureNoWait), "cature error\n",
       nullptr, Outcome::bothNikonMissing},
      {"Both_Start_Acquire_FailsPartWay", N, Action::both, late(commandStart, capAcquire, 1), nullptr, nullptr,
       Outcome::bothNikonMissing},
      {"Both_KeptItems", N, Action::both, special(Fault::Kind::maidKeepsItems), "set save to sdram failed\n", nullptr,
       Outcome::bothArrive},

      // Live view: switched on (read, then set), images fetched (size, then data), switched off.
      {"LiveViewStart_NoFault", N, Action::liveViewStart, noFault(), nullptr, nullptr, Outcome::framesShown},
      {"LiveViewStart_Get_LiveView", N, Action::liveViewStart, command(objectSource, commandGet, capLiveView),
       "can't download live view data", nullptr, Outcome::noFrames},
      {"LiveViewStart_Set_LiveView", N, Action::liveViewStart, command(objectSource, commandSet, capLiveView),
       "can't download live view data", nullptr, Outcome::noFrames},
      {"LiveViewPass_Get_LiveViewImage", N, Action::liveViewPass,
       command(objectSource, commandGet, capLiveViewImage), "can't download live view data", nullptr,
       Outcome::noFrames},
      {"LiveViewPass_GetArray_LiveViewImage", N, Action::liveViewPass,
       command(objectSource, commandGetArray, capLiveViewImage), "can't download live view data", nullptr,
       Outcome::noFrames},
      {"LiveViewPass_Get_LiveViewImage_NeverCompletes", N, Action::liveViewPass,
       never(commandGet, capLiveViewImage), "can't download live view data", nullptr, Outcome::noFrames},
      {"LiveViewStart_Set_LiveView_FailsLate", N, Action::liveViewStart, late(commandSet, capLiveView),
       "can't download live view data", nullptr, Outcome::noFrames},
      {"LiveViewPass_GetArray_LiveViewImage_FailsLate", N, Action::liveViewPass,
       late(commandGetArray, capLiveViewImage), "can't download live view data", nullptr, Outcome::noFrames},
      {"LiveViewStop_NoFault", N, Action::liveViewStop, noFault(), nullptr, nullptr, Outcome::cameraLiveViewOff},
      {"LiveViewStop_Get_LiveView", N, Action::liveViewStop, command(objectSource, commandGet, capLiveView), nullptr,
       nullptr, Outcome::cameraLiveViewStaysOn},
      {"LiveViewStop_Set_LiveView", N, Action::liveViewStop, command(objectSource, commandSet, capLiveView), nullptr,
       nullptr, Outcome::cameraLiveViewStaysOn},

      // Focusing while live view runs.
      {"AutoFocus_Set_ContrastAF", N, Action::autoFocus, command(objectSource, commandSet, capContrastAF),
       "contrast AF command failed\n", nullptr, Outcome::diagnosticsOnly},
      {"AutoFocus_Set_ContrastAF_FailsLate", N, Action::autoFocus, late(commandSet, capContrastAF),
       "contrast AF command failed\n", nullptr, Outcome::diagnosticsOnly},

      // Movie: live view on and recording on; recording off, then the movie item found, opened
      // and transferred piece by piece into MovieDataNNN.mov, and removed from the camera.
      {"MovieStart_NoFault", N, Action::movieStart, noFault(), nullptr, nullptr, Outcome::recording},
      {"MovieStart_Set_LiveView", N, Action::movieStart, command(objectSource, commandSet, capLiveView),
       "getcapinfo failed\n", nullptr, Outcome::notRecording},
      {"MovieStart_Set_MovieRecord", N, Action::movieStart, command(objectSource, commandSet, capMovieRecord), nullptr,
       nullptr, Outcome::notRecording},
      {"MovieStart_Set_MovieRecord_FailsLate", N, Action::movieStart, late(commandSet, capMovieRecord), nullptr,
       nullptr, Outcome::notRecording},
      {"MovieStop_NoFault", N, Action::movieStop, noFault(), nullptr, nullptr, Outcome::movieSaved},
      {"MovieStop_Get_MovieRecord", N, Action::movieStop, command(objectSource, commandGet, capMovieRecord), nullptr,
       nullptr, Outcome::movieMissing},
      {"MovieStop_Set_MovieRecord", N, Action::movieStop, command(objectSource, commandSet, capMovieRecord), nullptr,
       nullptr, Outcome::movieMissing},
      {"MovieStop_Get_Children", N, Action::movieStop, command(objectSource, commandGet, capChildren), nullptr, nullptr,
       Outcome::movieMissing},
      {"MovieStop_Open_Item", N, Action::movieStop, command(objectItem, commandOpen, MAIDSIM_ANY), nullptr,
       "Item object can't be opened.", Outcome::movieMissing},
      {"MovieStop_Get_DataTypes", N, Action::movieStop, command(objectItem, commandGet, capDataTypes), nullptr, nullptr,
       Outcome::movieMissing},
      {"MovieStop_Open_MovieData", N, Action::movieStop, command(objectDataObj, commandOpen, MAIDSIM_ANY),
       "Movie Object can't be opened.\n", nullptr, Outcome::movieMissing},
      {"MovieStop_Get_MovieData", N, Action::movieStop, command(objectDataObj, commandGet, capMovieData),
       "get video image failed", nullptr, Outcome::movieMissing},
      {"MovieStop_GetArray_MovieData", N, Action::movieStop, command(objectDataObj, commandGetArray, capMovieData),
       "get video image failed", nullptr, Outcome::movieMissing},
      {"MovieStop_PiecesStall", N, Action::movieStop, special(Fault::Kind::maidMovieStalls), "get video image failed",
       nullptr, Outcome::movieMissing},
      {"MovieStop_Set_MovieRecord_FailsLate", N, Action::movieStop, late(commandSet, capMovieRecord), nullptr, nullptr,
       Outcome::movieMissing},
      {"MovieStop_GetArray_MovieData_FailsLate", N, Action::movieStop, late(commandGetArray, capMovieData),
       "get video image failed", nullptr, Outcome::movieMissing},
      {"MovieStop_MovieRead_FailsPartWay", N, Action::movieStop,
       special(Fault::Kind::maidMovieReadFails, kFailed, 2), "get video image failed", nullptr, Outcome::movieMissing},
      {"MovieStop_Start_Remove_FailsLate", N, Action::movieStop, late(commandStart, kNkMAIDCapability_Remove),
       "kNkMAIDCapability_Remove failed 0\n", nullptr, Outcome::movieSaved},
      {"MovieStop_Start_Remove", N, Action::movieStop, command(objectItem, commandStart, kNkMAIDCapability_Remove),
       "kNkMAIDCapability_Remove failed 0\n", nullptr, Outcome::movieSaved},

      // The file system under the delivery.
      {"ToFile_DiskFull", N, Action::toFile, fileSystem(Fault::Kind::diskFull, nullptr, 1000), nullptr, nullptr,
       Outcome::captureError},
      {"ToFile_FolderUnwritable", N, Action::toFile, fileSystem(Fault::Kind::folderUnwritable), nullptr, nullptr,
       Outcome::captureError},
      {"ToFile_NameTaken", N, Action::toFile, fileSystem(Fault::Kind::nameTaken, "Image001.jpg"), nullptr, nullptr,
       Outcome::captured},
      {"ToFile_LinkAtName", N, Action::toFile, fileSystem(Fault::Kind::linkAtName, "Image001.jpg"), nullptr, nullptr,
       Outcome::captured},
      {"ToFile_DanglingLinkAtName", N, Action::toFile, fileSystem(Fault::Kind::danglingLinkAtName, "Image001.jpg"),
       nullptr, nullptr, Outcome::captured},
      {"MovieStop_DiskFull", N, Action::movieStop, fileSystem(Fault::Kind::diskFull, nullptr, 10000),
       "get video image failed", nullptr, Outcome::movieMissing},
      {"MovieStop_FolderUnwritable", N, Action::movieStop, fileSystem(Fault::Kind::folderUnwritable),
       "file open error.\n", nullptr, Outcome::movieMissing},
  };
  // The same steps are added for both actions; the differing prefixes keep the two sets of names
  // apart. A step whose outcome holds for only one of the actions cannot go into captureSteps and
  // needs a row of its own, like the RAW + JPEG row below.
  addCaptureRows(rows, "ToBox", Action::toBox);
  addCaptureRows(rows, "ToFile", Action::toFile);
  // Both files of a RAW + JPEG shot, each once, from a camera that keeps them.
  rows.push_back({"ToFile_KeptItems_RawPlusJpeg", N, Action::toFile, special(Fault::Kind::maidKeepsRawPlusJpeg),
                  "set save to sdram failed\n", nullptr, Outcome::capturedTwoFiles});
  return rows;
}

// ---- The camera's copies ---------------------------------------------------------------------

namespace {

// Sizes the string from the simulator before copying, since CopyItem writes into memory the caller
// provides. An item of size 0 gives an empty string, and a byte the copy did not write would stay
// zero and show up as a mismatch.
std::string itemBytes(const MaidSimApi& sim, std::uint32_t id) {
  std::string bytes(sim.ItemSize(id), '\0');
  sim.CopyItem(id, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// not scanned. "Image001.jpg" starts with "Image"; "MyImage.jpg" does not.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Decides by the start of the name alone, with case mattering and number and extension ignored.
// Files with other names, such as those of the other brand in a row with both cameras, stay out of
// the count. A new kind of Nikon file name has to be added here, or its item will look as if it
// had never been written.
bool isNikonFile(const std::string& name) {
  return startsWith(name, "Image") || startsWith(name, "Thumb") || startsWith(name, "Unknown") ||
         startsWith(name, "MovieData");
}

// Walks the list of items the camera holds now, which is separate from the list of items it has
// made: an item can be in the second and no longer in the first. An empty camera gives false.
bool onCamera(const MaidSimApi& sim, std::uint32_t id) {
  for (std::uint32_t i = 0; i < sim.ItemCount(); ++i) {
    if (sim.ItemId(i) == id) return true;
  }
  return false;
}

// Whether the row ended with the camera told it may let go of what it made: a picture delivered
// into a camera saving into its memory, a movie removed after its transfer.
bool cameraLetGo(const MaidSimApi& sim, const FaultRow& row) {
  // Looks at the capability only, so it covers both Remove rows, the one refused at once and the
  // one that fails late. It matters for movieSaved alone, where the file is saved but the camera
  // still has the movie.
  const bool removalFailed = row.fault.capability == kNkMAIDCapability_Remove;
  // False means "make no demand", not "the camera must still have it". Failed captures land in the
  // default, and so does capturedTwoFiles, whose camera keeps both items.
  switch (row.outcome) {
    case Outcome::captured:
    case Outcome::bothArrive:
    // The outcome alone is not enough. When Set_SaveMedia fails, the capture still ends as
    // `captured`, but the camera was not switched to its memory and may rightly keep the item. So
    // the setting is read back from the simulator as it stands at the end of the row.
    case Outcome::bothCanonMissing: return sim.GetValue(capSaveMedia) == maidsimSaveToMemory;
    case Outcome::movieSaved: return !removalFailed;
    default: return false;
  }
}

}  // namespace

// Finds what a written file should be compared with. An item with exactly the written bytes is the
// best answer; without one, the last delivery or the movie is returned, so that the caller's
// comparison has real camera bytes to differ from.
std::string nikonCameraCopyOf(const MaidSimApi& sim, const std::string& name, const std::string& written) {
  // Goes through the items made and not those still held, because a camera that let go of its item
  // after delivery would otherwise have nothing left to match.
  for (std::uint32_t i = 0; i < sim.MadeItemCount(); ++i) {
    std::string bytes = itemBytes(sim, sim.MadeItemId(i));
    if (bytes == written) return bytes;
  }
  // The name is consulted only once no item has matched. It chooses between two sources in the
  // simulator, the movie and the last delivered picture, which have their own sizes and copy
  // calls.
  const bool movie = startsWith(name, "MovieData");
  // The size must come from the same source as the copy below, since the string's length is what
  // is passed as the room available.
  std::string bytes(movie ? sim.MovieSize() : sim.LastDeliveredSize(), '\0');
  if (movie) {
    sim.CopyMovie(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  } else {
    sim.CopyLastDelivered(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  return bytes;
}

// Checks, item by item, that nothing the camera made is lost or written twice. It must run while
// the row's files and the delivered picture are still in place, because it reads both. The checks
// are EXPECTs, so one bad item does not hide the next.
void expectOneCopyOfEachNikonShot(const MaidSimApi& sim, const FaultRow& row) {
  // Holds the contents and not the names: a file is tied to its item by its bytes, so it does not
  // matter under which number it was saved.
  std::vector<std::string> files;
  for (const std::string& name : testsupport::filesIn()) {
    if (isNikonFile(name)) files.push_back(testsupport::readFile(name));
  }
  // A picture delivered to memory counts as a copy on the PC. The explicit length matters, as
  // picture data can contain zero bytes that would cut a plain C string short. With no picture, or
  // a size of 0, this stays empty.
  const std::string inMemory = deliveredPicture != nullptr && deliveredSize > 0
                                   ? std::string(reinterpret_cast<const char*>(deliveredPicture),
                                                 static_cast<std::size_t>(deliveredSize))
                                   : std::string();
  // Depends on the row and the final camera setting, not on the item, so it is worked out once
  // before the loop.
  const bool letGo = cameraLetGo(sim, row);
  for (std::uint32_t i = 0; i < sim.MadeItemCount(); ++i) {
    const std::uint32_t id = sim.MadeItemId(i);
    const std::string bytes = itemBytes(sim, id);
    // Compares whole contents, which relies on different items having different bytes. In the RAW
    // + JPEG row each of the two items should find exactly one file; if two items were identical,
    // both would count 2 and fail the check below.
    const auto asFiles = std::count(files.begin(), files.end(), bytes);
    const bool held = onCamera(sim, id);
    // The test for an empty picture keeps an item of size 0 from passing as shown when nothing was
    // delivered.
    const bool shown = !inMemory.empty() && inMemory == bytes;
    // At most one, not exactly one: an item shown only in the window, or kept on the camera after
    // a failed transfer, rightly has no file.
    EXPECT_LE(asFiles, 1) << "item " << id << " written twice";
    // One of the three places is enough. For ToBox_Set_SaveMedia there is no file, but the picture
    // is in memory, so the item passes whether or not the camera also kept it.
    EXPECT_TRUE(asFiles > 0 || shown || held) << "item " << id << " is lost: on neither the PC nor the camera";
    // Checked only this way round. When the camera had not let go, finding the item there is fine,
    // and finding it gone is already covered by the check above, which then demands a copy on the
    // PC.
    if (letGo) {
      EXPECT_FALSE(held) << "item " << id << " is still on a camera that had let it go";
    }
  }
}
