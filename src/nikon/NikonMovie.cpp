// Movie recording: start and stop, then the transfer of the recorded movie from the camera
// into MovieDataNNN.mov and, once the file is whole under that name, its removal from the camera.
#include <string>

#include "nikon/MaidCommands.h"
#include "nikon/MaidEvents.h"
#include "nikon/NikonCamera.h"
#include "nikon/NikonFileNames.h"
#include "nikon/NikonItems.h"
#include "nikon/NikonMovie.h"
#include "nikon/RecordCommands.h"
#include "nikon/ShotItems.h"
#include "shared/DiagnosticText.h"
#include "shared/SafeFile.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

constexpr std::uint32_t movieDataObject = 4;
constexpr std::uint32_t moviePieceSize = 0x500000;

enum class Copy { complete, cancelled, failed };

// Piece by piece from the camera into the file, until all arrived or Ctrl+C asks to stop.
Copy copyPieces(RefObj* record, std::uint32_t capability, MaidVideo& video, LentBuffer& pieces, std::uint32_t total,
                SafeFile& file) {
  std::uint32_t emptyPieces = 0;
  while (video.offset < total) {
    if (cancelRequested == 1) {
      video.dataSize = 0;
      callAndWait(record->object, commandGetArray, capability, typeVideoRef, asParam(&video), &pieces);
      return Copy::cancelled;
    }
    // The module writes each piece straight into the buffer the file is written from.
    const std::int32_t result =
        callAndWait(record->object, commandGetArray, capability, typeVideoRef, asParam(&video), &pieces);
    // A piece larger than the buffer was not delivered into it.
    if (result != resultNoError || video.readSize > moviePieceSize) return Copy::failed;
    video.offset += video.readSize;
    if (!file.write(video.data, video.readSize)) return Copy::failed;
    // A module need not report progress for movies; the transfer bar follows the pieces.
    onProgress(commandGetArray, capability, nullptr, video.offset, total);
    // A module whose pieces stop bringing bytes would keep the loop going for ever.
    emptyPieces = video.readSize == 0 ? emptyPieces + 1 : 0;
    if (emptyPieces >= NikonWaitLimits::emptyMoviePieces) return Copy::failed;
  }
  return Copy::complete;
}

}  // namespace

std::int32_t saveMovieData(RefObj* record, std::uint32_t capability) {
  SetConsoleCtrlHandler(consoleControlHandler, TRUE);
  // Unfinished, it removes its temporary file when it goes.
  SafeFile file;
  MaidVideo video{};
  auto fail = [&] {
    SetConsoleCtrlHandler(consoleControlHandler, FALSE);
    return 0;
  };

  if (callAndWait(record->object, commandGet, capability, typeVideoRef, asParam(&video)) != resultNoError) return fail();
  const std::uint32_t total = video.dataSize;
  if (total == 0) return fail();
  LentBuffer pieces(moviePieceSize);
  video = MaidVideo{2, 0, 0, moviePieceSize, pieces.data()};
  if (video.data == nullptr) return fail();

  if (!file.begin()) {
    OutputDebugStringA("file open error.\n");
    return fail();
  }
  OutputDebugStringA("Please press the Ctrl+C to cancel.\n");
  const Copy copied = copyPieces(record, capability, video, pieces, total, file);
  if (copied == Copy::cancelled) {
    OutputDebugStringA("Get Video image was canceled.\n");
    cancelRequested = 0;
  }
  std::string name;
  if (copied != Copy::complete || !file.finish(total, nikon::movieNames(), name)) return fail();

  SetConsoleCtrlHandler(consoleControlHandler, FALSE);
  debugPrintf("%s was saved.\n", name.c_str());
  copyText(savedFileNames[0], name.c_str(), name.size() + 1);
  cancelRequested = 0;
  return 1;
}

void NikonCamera::startMovie() {
  startLiveView();
  nikon::beginShotItems(sourceRecord);
  switchUnsignedCapability(capMovieRecord, 1, "error in liveviewon\n", "Recoding movie started\n");
}

void NikonCamera::stopMovie() {
  const MaidCapInfo* entry = findCapability(sourceRecord, capMovieRecord);
  if (entry == nullptr) {
    OutputDebugStringA("getcapinfo failed\n");
    transfered = 1;
    return;
  }
  std::uint32_t recording = 0;
  if (entry->type != capTypeUnsigned || (entry->operations & opGet) == 0 ||
      !getCapability(sourceRecord->object, capMovieRecord, typeUnsignedRef, asParam(&recording))) {
    transfered = 1;
    return;
  }
  if (capabilityAllows(sourceRecord, capMovieRecord, opSet)) {
    if (!setCapability(sourceRecord->object, capMovieRecord, typeUnsigned, 0)) {
      transfered = 1;
      return;
    }
    OutputDebugStringA("Movie Stopped!\n");
  } else {
    OutputDebugStringA("something bad happened\n");
  }
  // The window's live view keeps the camera's live view; otherwise it ends with the recording.
  if (liveViewOn == 0) stopLiveView();
  transferMovie();
  // The window waits for this, whatever became of the transfer.
  transfered = 1;
}

bool NikonCamera::transferMovie() {
  nikon::ShotItems& items = nikon::shotItems();
  std::uint32_t itemId = 0;
  const auto takes = [&items](std::uint32_t id) { return items.isOwn(id); };
  if (!nikon::waitForNewItem(sourceRecord, nikon::ItemListing::forMovie, takes, itemId)) return false;
  // Taken now: a movie the transfer cannot bring over stays on the camera, passed over by what
  // follows.
  items.takenAsOwn(itemId);
  if (!openChildIfClosed(sourceRecord, itemId, NoteTo::console, "Item object is opened.",
                         "Item object can't be opened.")) {
    return false;
  }
  RefObj* item = findChild(sourceRecord, itemId);
  std::uint32_t dataKinds = 0;
  if (!capabilityAllows(item, capDataTypes, opGet) ||
      !getCapability(item->object, capDataTypes, typeUnsignedRef, asParam(&dataKinds))) {
    return false;
  }
  // Of the kinds 1, 4 and 8 the first present must be the movie's.
  if ((dataKinds & dataKindImage) != 0 || (dataKinds & dataKindVideo) == 0) {
    OutputDebugStringA("inconsistent error in movie handling");
    return false;
  }

  g_bFileRemoved = false;
  if (!openChildIfClosed(item, movieDataObject, NoteTo::debugOutput, "Movie Object is opened.\n",
                         "Movie Object can't be opened.\n")) {
    return false;
  }
  RefObj* movie = findChild(item, movieDataObject);
  const bool saved = movie != nullptr && saveMovieData(movie, capMovieData) == 1;
  if (!saved) OutputDebugStringA("get video image failed");
  transfered = 1;

  // The waits of the transfer may have let the module close the item; look it up again.
  if (saved && !startProcessAndWait(findChild(sourceRecord, itemId), kNkMAIDCapability_Remove)) {
    debugPrintf("kNkMAIDCapability_Remove failed %ld\n", 0L);
  }
  if (RefObj* openItem = findChild(sourceRecord, itemId)) {
    closeChild(openItem, movieDataObject);
    closeChild(sourceRecord, itemId);
  }
  return saved;
}
