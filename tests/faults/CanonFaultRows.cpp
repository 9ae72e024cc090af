// The Canon rows of the fault sweep: for each user action, every library call the Canon back end
// makes for it, failing in turn.
#include "faults/FaultRow.h"

namespace {

// The result a failing call returns unless its row names another. Rows that name their own do so
// because the code matters: the refused take-picture of ToFile and Both goes with a text that ends
// in 8d01, and ToFile_EdsDownload_FileWrite sets a file write error beside the plain EdsDownload
// row. ToFile_EdsDownloadComplete uses this default and has the code 0002 in its text, so a change
// of the default has to be checked against that row as well.
constexpr EdsError kFailed = kEdsErrInternal;

// Describes a library function that fails. `selector` narrows the fault to one property or
// command, so that a row can fail the save-to write and leave other property writes alone. `times`
// limits the failures: EdsGetEvent with 1 still expects the picture, while with the default it
// expects a capture error. The defaults fill in from the right, so a row that sets `times` or
// `result` must spell out what stands before it. call("EdsGetEvent", 1) would compile, but the 1
// would become the selector and the fault would keep its unlimited count.
Fault call(const char* function, EdsUInt32 selector = kEdsSimAnySelector, int times = kEdsSimAlways,
           EdsError result = kFailed) {
  // The values go in by position: kind, function, selector, result, count. A reordering of the
  // fields in Fault would therefore silently change what these rows mean wherever the types still
  // convert. Braces refuse an implicit narrowing conversion, hence the written-out cast of the
  // error code. As an example, call("EdsSetCapacity") becomes an edsCall fault for that function
  // with any selector, the result kFailed and the count kEdsSimAlways. The rows pass string
  // literals as the function name, and these live as long as the program, so the pointer outlasts
  // this call.
  return Fault{Fault::Kind::edsCall, function, selector, static_cast<std::int32_t>(result), times};
}

// For the control rows, in which the action runs undisturbed. They show that the action reaches
// its good outcome at all; without them, a row that expects captureError could pass because the
// capture never works. They also give the outcome to compare with: ToBox_NoFault and
// ToBox_EdsRelease both expect captured, which says that a failing release must not cost the
// picture. Actions such as startUp, fillLists and autoFocus have no control row in this table.
// Only the kind is given, and the other fields keep their defaults.
Fault noFault() { return Fault{Fault::Kind::none}; }

// The file system; `name` is the first file the action writes.
Fault fileSystem(Fault::Kind kind, const char* name = nullptr, int bytes = 0) {
  // The slots are those that call() fills, with other meanings: `name` takes the place of the
  // function and `bytes` that of the count, while selector and result have no role and get neutral
  // values. A row that needs `bytes` but no name passes nullptr between them, as ToFile_DiskFull
  // does with 1000 and MovieStop_DiskFull with 4096. An unwritable folder expects the same text
  // and outcome as a failing EdsCreateFileStream. A name already taken, by a file or by a link,
  // still expects the picture to be captured.
  return Fault{kind, name, kEdsSimAnySelector, 0, bytes};
}

// A download that fails after part of the data, as opposed to call("EdsDownload"), which names the
// function itself as failing. With 0 the transfer ends before any data has come, with 1000 or 5000
// some has already been delivered, so the receiving side has a partial picture or movie to deal
// with. The rows expect such a part not to count as a result: captureError for one picture,
// bothCanonMissing when both cameras shoot, movieMissing for a movie.
Fault breaksOffAfter(std::uint64_t bytes) {
  // The function and the selector are filled in only because the result comes after them in the
  // positional list; the kind alone says what happens. The result is the transfer error and not
  // kFailed, so these rows also put a different code through the download path than the plain
  // EdsDownload rows do. The list ends before the count, which keeps its default.
  Fault fault{Fault::Kind::edsTransferBreaksOff, nullptr, kEdsSimAnySelector,
              static_cast<std::int32_t>(kEdsErrTransferFailed)};
  // The byte count goes into `amount`, a field of its own, and not into the fifth slot where
  // fileSystem() puts its bytes. The two are not interchangeable: breaksOffAfter(1000) sets
  // `amount` to 1000 and leaves the fifth slot alone, while a disk-full fault of 1000 bytes does
  // the reverse. A new kind of fault has to use the field that its reader looks at.
  fault.amount = bytes;
  return fault;
}

// Longer than the sweep's wait limit: a wait that counted the stall would give up.
Fault stalls() {
  // No error result is set, because the transfer is meant to go on after the pause:
  // ToFile_TransferStalls expects captured and MovieStop_TransferStalls expects movieSaved. Here
  // `amount` is the length of the stall, whereas breaksOffAfter() stores bytes in the same field,
  // so its meaning depends on the kind. The value has to stay above the sweep's wait limit. If
  // that limit were raised past it, both rows would still pass, but they would no longer show that
  // a stall is left out of the wait.
  Fault fault{Fault::Kind::edsTransferStalls};
  fault.amount = 1'500'000;
  return fault;
}

// Keeps the rows short. The rows of Action::both carry it too, since the faults in them hit the
// Canon half of the capture.
constexpr Brand C = Brand::canon;

}  // namespace

// Each row gives a name, the brand, the action, the fault, two texts of which either may be
// nullptr, and the outcome. The slot of a text matters: the EdsGetPointer message stands second
// for toBox and first for liveViewPass. Rows that look alike can be separate cases:
// StartUp_EdsGetCameraList and its _Alone twin differ only in name and outcome. The two shutter
// rows, like the two focus rows, share function and selector and differ in the count, 1 or 2.
// Faults in closing steps, such as EdsDownloadComplete or EdsDeleteDirectoryItem, still expect the
// picture or movie to arrive.
std::vector<FaultRow> canonFaultRows() {
  return {
      // Start-up: library, camera list, first camera, session, shutter, handler, save-to, capacity,
      // live-view output device.
      {"StartUp_EdsInitializeSDK", C, Action::startUp, call("EdsInitializeSDK"), nullptr, "can't get camera list...",
       Outcome::brandMissing},
      {"StartUp_EdsGetCameraList", C, Action::startUp, call("EdsGetCameraList"), nullptr, "can't get camera list...",
       Outcome::brandMissing},
      {"StartUp_EdsGetCameraList_Alone", C, Action::startUp, call("EdsGetCameraList"), nullptr,
       "can't get camera list...", Outcome::lookupFailure},
      {"StartUp_EdsGetChildCount", C, Action::startUp, call("EdsGetChildCount"), "no Canon cameras...\n", nullptr,
       Outcome::brandMissing},
      {"StartUp_EdsGetChildAtIndex", C, Action::startUp, call("EdsGetChildAtIndex"), nullptr, "Failed to halfway err",
       Outcome::brandUnnamed},
      {"StartUp_EdsGetDeviceInfo", C, Action::startUp, call("EdsGetDeviceInfo"), nullptr, nullptr,
       Outcome::brandUnnamed},
      {"StartUp_EdsOpenSession", C, Action::startUp, call("EdsOpenSession"), nullptr, "Failed to halfway err",
       Outcome::brandPresent},
      {"StartUp_EdsSendCommand_ShutterHalfway", C, Action::startUp,
       call("EdsSendCommand", kEdsCmdPressShutterButton, 1), nullptr, "Failed to halfway err", Outcome::brandPresent},
      {"StartUp_EdsSendCommand_ShutterOff", C, Action::startUp, call("EdsSendCommand", kEdsCmdPressShutterButton, 2),
       nullptr, "Failed to off err", Outcome::brandPresent},
      {"StartUp_EdsSetObjectEventHandler", C, Action::startUp, call("EdsSetObjectEventHandler"), nullptr,
       "can't hookup handle routine", Outcome::brandPresent},
      {"StartUp_EdsSetPropertyData_SaveTo", C, Action::startUp, call("EdsSetPropertyData", kEdsPropSaveTo), nullptr,
       "can't setup saveto target to host", Outcome::brandPresent},
      {"StartUp_EdsSetCapacity", C, Action::startUp, call("EdsSetCapacity"), nullptr, "can't setup host capacity",
       Outcome::brandPresent},
      {"StartUp_EdsGetPropertyData_OutputDevice", C, Action::startUp,
       call("EdsGetPropertyData", kEdsPropEvfOutputDevice), nullptr, nullptr, Outcome::brandPresent},

      // Lists refilled at a brand switch: size and value of the current setting, descriptor.
      {"FillLists_EdsGetPropertyDesc_Iso", C, Action::fillLists, call("EdsGetPropertyDesc", kEdsPropIsoSpeed),
       "error at EdsGetPropertyDesc\n", nullptr, Outcome::listKept},
      {"FillLists_EdsGetPropertyDesc_ImageQuality", C, Action::fillLists,
       call("EdsGetPropertyDesc", kEdsPropImageQuality), "error at EdsGetPropertyDesc ImageQuality\n", nullptr,
       Outcome::listKept},
      {"FillLists_EdsGetPropertyDesc_WhiteBalance", C, Action::fillLists,
       call("EdsGetPropertyDesc", kEdsPropWhiteBalance), "error at EdsGetPropertyDesc WhiteBalance\n", nullptr,
       Outcome::listKept},
      {"FillLists_EdsGetPropertyDesc_AFMode", C, Action::fillLists, call("EdsGetPropertyDesc", kEdsPropEvfAFMode),
       "error at EdsGetPropertyDesc\n", nullptr, Outcome::listKept},
      {"FillLists_EdsGetPropertySize_Iso", C, Action::fillLists, call("EdsGetPropertySize", kEdsPropIsoSpeed), nullptr,
       nullptr, Outcome::listUnselected},
      {"FillLists_EdsGetPropertyData_Iso", C, Action::fillLists, call("EdsGetPropertyData", kEdsPropIsoSpeed), nullptr,
       nullptr, Outcome::listUnselected},
      {"FillLists_EdsGetPropertyData_ImageQuality", C, Action::fillLists,
       call("EdsGetPropertyData", kEdsPropImageQuality), nullptr, nullptr, Outcome::listUnselected},
      {"FillLists_EdsGetPropertyData_WhiteBalance", C, Action::fillLists,
       call("EdsGetPropertyData", kEdsPropWhiteBalance), nullptr, nullptr, Outcome::listUnselected},
      {"FillLists_EdsGetPropertyData_AFMode", C, Action::fillLists, call("EdsGetPropertyData", kEdsPropEvfAFMode),
       nullptr, nullptr, Outcome::listUnselected},

      // Settings: one property write each.
      {"SetIso_NoFault", C, Action::setIso, noFault(), nullptr, nullptr, Outcome::settingTaken},
      {"SetIso_EdsSetPropertyData", C, Action::setIso, call("EdsSetPropertyData", kEdsPropIsoSpeed), nullptr, nullptr,
       Outcome::settingRefused},
      {"SetCompression_EdsSetPropertyData", C, Action::setCompression,
       call("EdsSetPropertyData", kEdsPropImageQuality), nullptr, nullptr, Outcome::settingRefused},
      {"SetWhiteBalance_EdsSetPropertyData", C, Action::setWhiteBalance,
       call("EdsSetPropertyData", kEdsPropWhiteBalance), nullptr, nullptr, Outcome::settingRefused},
      {"SetAFMode_EdsSetPropertyData", C, Action::setAFMode, call("EdsSetPropertyData", kEdsPropEvfAFMode), nullptr,
       nullptr, Outcome::settingRefused},

      // Picture into the window: save-to, capacity, take-picture, then the download of the
      // announced file into memory.
      {"ToBox_NoFault", C, Action::toBox, noFault(), nullptr, nullptr, Outcome::captured},
      {"ToBox_EdsSetPropertyData_SaveTo", C, Action::toBox, call("EdsSetPropertyData", kEdsPropSaveTo), nullptr,
       "can't setup saveto target to host", Outcome::captured},
      {"ToBox_EdsSetCapacity", C, Action::toBox, call("EdsSetCapacity"), "can't setup host capacity \n", nullptr,
       Outcome::captured},
      {"ToBox_EdsSendCommand_TakePicture", C, Action::toBox, call("EdsSendCommand", kEdsCmdTakePicture),
       "can't takepicture\n", nullptr, Outcome::captureError},
      {"ToBox_NoObjectEvent", C, Action::toBox, Fault{Fault::Kind::edsNoCaptureEvent}, nullptr, nullptr,
       Outcome::captureError},
      // The library hands its events over only inside EdsGetEvent: failing every time, no event
      // arrives; failing once, the pump's next turn fetches them.
      {"ToBox_EdsGetEvent", C, Action::toBox, call("EdsGetEvent"), nullptr, nullptr, Outcome::captureError},
      {"ToBox_EdsGetEvent_Once", C, Action::toBox, call("EdsGetEvent", kEdsSimAnySelector, 1), nullptr, nullptr,
       Outcome::captured},
      {"ToBox_EdsGetDirectoryItemInfo", C, Action::toBox, call("EdsGetDirectoryItemInfo"),
       "EdsCreatexxxxStream error\n", nullptr, Outcome::captureError},
      {"ToBox_EdsCreateMemoryStream", C, Action::toBox, call("EdsCreateMemoryStream"), "EdsCreatexxxxStream error\n",
       nullptr, Outcome::captureError},
      {"ToBox_EdsSetProgressCallback", C, Action::toBox, call("EdsSetProgressCallback"),
       "EdsCreatexxxxStream error\n", nullptr, Outcome::captureError},
      {"ToBox_EdsDownload", C, Action::toBox, call("EdsDownload"), nullptr, nullptr, Outcome::captureError},
      {"ToBox_EdsDownloadComplete", C, Action::toBox, call("EdsDownloadComplete"), "download not complete\n", nullptr,
       Outcome::captured},
      {"ToBox_TransferBreaksOff", C, Action::toBox, breaksOffAfter(1000), nullptr, nullptr, Outcome::captureError},
      {"ToBox_EdsGetPointer", C, Action::toBox, call("EdsGetPointer"), nullptr, "error occured in EdsGetPointer",
       Outcome::undisplayable},
      {"ToBox_EdsGetLength", C, Action::toBox, call("EdsGetLength"), nullptr, "error occured in EdsGetLength",
       Outcome::undisplayable},
      {"ToBox_EdsRelease", C, Action::toBox, call("EdsRelease"), nullptr, nullptr, Outcome::captured},

      // Picture to file: capacity (twice), save-to, take-picture, then the download into a file.
      {"ToFile_NoFault", C, Action::toFile, noFault(), nullptr, nullptr, Outcome::captured},
      {"ToFile_EdsSetCapacity", C, Action::toFile, call("EdsSetCapacity"), "set size of host error\n", nullptr,
       Outcome::captured},
      {"ToFile_EdsSetPropertyData_SaveTo", C, Action::toFile, call("EdsSetPropertyData", kEdsPropSaveTo),
       "can't setup saveto target to host\n", nullptr, Outcome::captured},
      {"ToFile_EdsSendCommand_TakePicture", C, Action::toFile,
       call("EdsSendCommand", kEdsCmdTakePicture, kEdsSimAlways, kEdsErrTakePictureRefused),
       "takepicture err code:8d01", nullptr, Outcome::captureError},
      {"ToFile_NoObjectEvent", C, Action::toFile, Fault{Fault::Kind::edsNoCaptureEvent}, nullptr, nullptr,
       Outcome::captureError},
      {"ToFile_EdsGetEvent", C, Action::toFile, call("EdsGetEvent"), nullptr, nullptr, Outcome::captureError},
      {"ToFile_EdsGetEvent_Once", C, Action::toFile, call("EdsGetEvent", kEdsSimAnySelector, 1), nullptr, nullptr,
       Outcome::captured},
      {"ToFile_EdsGetDirectoryItemInfo", C, Action::toFile, call("EdsGetDirectoryItemInfo"),
       "EdsCreatexxxxStream error\n", nullptr, Outcome::captureError},
      {"ToFile_EdsCreateFileStream", C, Action::toFile, call("EdsCreateFileStream"), "EdsCreatexxxxStream error\n",
       nullptr, Outcome::captureError},
      {"ToFile_EdsSetProgressCallback", C, Action::toFile, call("EdsSetProgressCallback"),
       "EdsCreatexxxxStream error\n", nullptr, Outcome::captureError},
      {"ToFile_EdsDownload", C, Action::toFile, call("EdsDownload"), nullptr, nullptr, Outcome::captureError},
      {"ToFile_EdsDownload_FileWrite", C, Action::toFile,
       call("EdsDownload", kEdsSimAnySelector, kEdsSimAlways, kEdsErrFileWrite), nullptr, nullptr,
       Outcome::captureError},
      {"ToFile_TransferBreaksOff_AtOnce", C, Action::toFile, breaksOffAfter(0), nullptr, nullptr,
       Outcome::captureError},
      {"ToFile_TransferBreaksOff_Midway", C, Action::toFile, breaksOffAfter(1000), nullptr, nullptr,
       Outcome::captureError},
      {"ToFile_TransferStalls", C, Action::toFile, stalls(), nullptr, nullptr, Outcome::captured},
      {"ToFile_DeletedBeforeDelivery", C, Action::toFile, Fault{Fault::Kind::edsDeletedBeforeDelivery},
       "EdsCreatexxxxStream error\n", nullptr, Outcome::captureError},
      {"ToFile_EdsDownloadComplete", C, Action::toFile, call("EdsDownloadComplete"),
       "edsdownload complete code: 0002download not complete\n", nullptr, Outcome::captured},

      // Both cameras, the Canon half: a capture to file.
      {"Both_NoFault", C, Action::both, noFault(), nullptr, nullptr, Outcome::bothArrive},
      {"Both_EdsSendCommand_TakePicture", C, Action::both,
       call("EdsSendCommand", kEdsCmdTakePicture, kEdsSimAlways, kEdsErrTakePictureRefused),
       "takepicture err code:8d01", nullptr, Outcome::bothCanonMissing},
      {"Both_EdsDownload", C, Action::both, call("EdsDownload"), nullptr, nullptr, Outcome::bothCanonMissing},
      {"Both_TransferBreaksOff", C, Action::both, breaksOffAfter(1000), nullptr, nullptr, Outcome::bothCanonMissing},

      // Live view: the output device switched to the PC, frames fetched, switched back.
      {"LiveViewStart_NoFault", C, Action::liveViewStart, noFault(), nullptr, nullptr, Outcome::framesShown},
      {"LiveViewStart_EdsGetPropertyData_OutputDevice", C, Action::liveViewStart,
       call("EdsGetPropertyData", kEdsPropEvfOutputDevice, 1), nullptr, nullptr, Outcome::noFrames},
      {"LiveViewStart_EdsSetPropertyData_OutputDevice", C, Action::liveViewStart,
       call("EdsSetPropertyData", kEdsPropEvfOutputDevice, 1), nullptr, nullptr, Outcome::noFrames},
      {"LiveViewPass_EdsCreateMemoryStream", C, Action::liveViewPass, call("EdsCreateMemoryStream"),
       "error occured in EdsGetPointer", nullptr, Outcome::noFrames},
      {"LiveViewPass_EdsCreateEvfImageRef", C, Action::liveViewPass, call("EdsCreateEvfImageRef"), nullptr, nullptr,
       Outcome::noFrames},
      {"LiveViewPass_EdsDownloadEvfImage", C, Action::liveViewPass, call("EdsDownloadEvfImage"), nullptr, nullptr,
       Outcome::noFrames},
      {"LiveViewPass_FramesNotReady", C, Action::liveViewPass, Fault{Fault::Kind::edsFramesNotReady, nullptr, 0, 0, 1000},
       nullptr, nullptr, Outcome::noFrames},
      {"LiveViewPass_EdsGetPropertyData_Coordinates", C, Action::liveViewPass,
       call("EdsGetPropertyData", kEdsPropEvfCoordinateSystem), nullptr, nullptr, Outcome::framesShown},
      {"LiveViewPass_EdsGetPropertyData_ZoomRect", C, Action::liveViewPass,
       call("EdsGetPropertyData", kEdsPropEvfZoomRect), nullptr, nullptr, Outcome::framesShown},
      {"LiveViewPass_EdsGetPropertyData_FocusInfo", C, Action::liveViewPass,
       call("EdsGetPropertyData", kEdsPropFocusInfo), nullptr, nullptr, Outcome::framesShown},
      {"LiveViewPass_EdsGetPointer", C, Action::liveViewPass, call("EdsGetPointer"), "error occured in EdsGetPointer",
       nullptr, Outcome::noFrames},
      {"LiveViewPass_EdsGetLength", C, Action::liveViewPass, call("EdsGetLength"), "error occured in EdsGetLength",
       nullptr, Outcome::noFrames},
      {"LiveViewPass_EdsRelease", C, Action::liveViewPass, call("EdsRelease"), nullptr, nullptr, Outcome::framesShown},
      {"LiveViewStop_NoFault", C, Action::liveViewStop, noFault(), nullptr, nullptr, Outcome::cameraLiveViewOff},
      {"LiveViewStop_EdsGetPropertyData_OutputDevice", C, Action::liveViewStop,
       call("EdsGetPropertyData", kEdsPropEvfOutputDevice), nullptr, nullptr, Outcome::cameraLiveViewOff},
      {"LiveViewStop_EdsSetPropertyData_OutputDevice", C, Action::liveViewStop,
       call("EdsSetPropertyData", kEdsPropEvfOutputDevice), nullptr, nullptr, Outcome::cameraLiveViewStaysOn},

      // Focusing: the focus command on, then off.
      {"AutoFocus_EdsSendCommand_On", C, Action::autoFocus, call("EdsSendCommand", kEdsCmdDoEvfAf, 1),
       "auto focus on failed\n", nullptr, Outcome::diagnosticsOnly},
      {"AutoFocus_EdsSendCommand_Off", C, Action::autoFocus, call("EdsSendCommand", kEdsCmdDoEvfAf, 2),
       "auto focus off failed\n", nullptr, Outcome::diagnosticsOnly},

      // Movie: save-to the card, the camera's screen, recording on; recording off, the output
      // device back, then the download of the announced movie file.
      {"MovieStart_NoFault", C, Action::movieStart, noFault(), nullptr, nullptr, Outcome::recording},
      // A body records only to its card with the movie output on: without either it refuses.
      {"MovieStart_EdsSetPropertyData_SaveTo", C, Action::movieStart, call("EdsSetPropertyData", kEdsPropSaveTo),
       "can't setup saveto target to CanonCamera\ncan't start movie\n", nullptr, Outcome::notRecording},
      {"MovieStart_EdsGetPropertyData_OutputDevice", C, Action::movieStart,
       call("EdsGetPropertyData", kEdsPropEvfOutputDevice), "can't start movie\n", nullptr, Outcome::notRecording},
      {"MovieStart_EdsSetPropertyData_Record", C, Action::movieStart, call("EdsSetPropertyData", kEdsPropRecord),
       "can't start movie\n", nullptr, Outcome::notRecording},
      {"MovieStop_NoFault", C, Action::movieStop, noFault(), nullptr, nullptr, Outcome::movieSaved},
      {"MovieStop_EdsSetPropertyData_Record", C, Action::movieStop, call("EdsSetPropertyData", kEdsPropRecord),
       nullptr, nullptr, Outcome::movieMissing},
      {"MovieStop_EdsSetPropertyData_OutputDevice", C, Action::movieStop,
       call("EdsSetPropertyData", kEdsPropEvfOutputDevice), nullptr, nullptr, Outcome::movieSaved},
      {"MovieStop_EdsGetDirectoryItemInfo", C, Action::movieStop, call("EdsGetDirectoryItemInfo"),
       "EdsCreatexxxxStream error\n", nullptr, Outcome::movieMissing},
      {"MovieStop_EdsCreateFileStream", C, Action::movieStop, call("EdsCreateFileStream"),
       "EdsCreatexxxxStream error\n", nullptr, Outcome::movieMissing},
      {"MovieStop_EdsDownload", C, Action::movieStop, call("EdsDownload"), nullptr, nullptr, Outcome::movieMissing},
      {"MovieStop_TransferBreaksOff", C, Action::movieStop, breaksOffAfter(5000), nullptr, nullptr,
       Outcome::movieMissing},
      {"MovieStop_TransferStalls", C, Action::movieStop, stalls(), nullptr, nullptr, Outcome::movieSaved},
      {"MovieStop_EdsDownloadComplete", C, Action::movieStop, call("EdsDownloadComplete"), "download not complete\n",
       nullptr, Outcome::movieSaved},
      {"MovieStop_EdsDeleteDirectoryItem", C, Action::movieStop, call("EdsDeleteDirectoryItem"), nullptr, nullptr,
       Outcome::movieSaved},

      // The file system under the download.
      {"ToFile_DiskFull", C, Action::toFile, fileSystem(Fault::Kind::diskFull, nullptr, 1000), nullptr, nullptr,
       Outcome::captureError},
      {"ToFile_FolderUnwritable", C, Action::toFile, fileSystem(Fault::Kind::folderUnwritable),
       "EdsCreatexxxxStream error\n", nullptr, Outcome::captureError},
      {"ToFile_NameTaken", C, Action::toFile, fileSystem(Fault::Kind::nameTaken, "IMG_0001.JPG"), nullptr, nullptr,
       Outcome::captured},
      {"ToFile_LinkAtName", C, Action::toFile, fileSystem(Fault::Kind::linkAtName, "IMG_0001.JPG"), nullptr, nullptr,
       Outcome::captured},
      {"ToFile_DanglingLinkAtName", C, Action::toFile, fileSystem(Fault::Kind::danglingLinkAtName, "IMG_0001.JPG"),
       nullptr, nullptr, Outcome::captured},
      {"MovieStop_DiskFull", C, Action::movieStop, fileSystem(Fault::Kind::diskFull, nullptr, 4096), nullptr, nullptr,
       Outcome::movieMissing},
      {"MovieStop_FolderUnwritable", C, Action::movieStop, fileSystem(Fault::Kind::folderUnwritable),
       "EdsCreatexxxxStream error\n", nullptr, Outcome::movieMissing},
  };
}
