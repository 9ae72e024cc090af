#include "support/ProgramState.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "canon/CanonState.h"
#include "canon/DownloadWait.h"
#include "canon/LateFiles.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"

namespace testsupport {

void resetProgramState() {
  fileto = transfered = imagesPerShot = imagesPending = downloadDone = 0;
  deliveredPicture = nullptr;
  deliveredSize = 0;
  std::fill(std::begin(fname), std::end(fname), '\0');
  std::fill(&savedFileNames[0][0], &savedFileNames[0][0] + sizeof savedFileNames, '\0');
  savedOutputDevice = 0;
  movieMode = false;
  evfCoordWidth = evfCoordHeight = evfZoomWidth = evfZoomHeight = 0;
  afFrameValid = afFrameLeft = afFrameRight = afFrameTop = afFrameBottom = 0;
  std::fill(std::begin(canonWhiteBalanceTexts), std::end(canonWhiteBalanceTexts), nullptr);
  std::fill(std::begin(canonAFModeTexts), std::end(canonAFModeTexts), nullptr);
  liveViewStream = nullptr;
  // A failed download of an earlier run would end the next capture wait.
  canon::clearDownloadFailure();
  // Files owed by an earlier run's shot that gave up would not be counted for the next one.
  canon::forgetLateFiles();
  liveViewOn = 0;

  std::fill(&imageSizeTexts[0][0], &imageSizeTexts[0][0] + sizeof imageSizeTexts, '\0');
  std::fill(&whiteBalanceTexts[0][0], &whiteBalanceTexts[0][0] + sizeof whiteBalanceTexts, '\0');
  std::fill(std::begin(afModeValues), std::end(afModeValues), 0u);
  cameratype = 0;
  // The window releases the last live view image before anything else.
  std::free(nikonLiveViewData);
  nikonLiveViewData = nullptr;
  cancelRequested = 0;
  savedFileCount = 0;
  g_bFileRemoved = false;
}

}  // namespace testsupport
