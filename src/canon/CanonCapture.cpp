// Canon captures: prepare the camera and the transfer state, take the picture, and wait while
// the object events download every file of the shot.
#include <cstdio>

#include "canon/CanonCamera.h"
#include "canon/CanonCapacity.h"
#include "canon/CanonDownload.h"
#include "canon/CanonState.h"
#include "canon/DownloadWait.h"
#include "canon/LateFiles.h"
#include "shared/DiagnosticText.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

// Waits for the shot just commanded. The quit message ends the wait as a finished capture; a
// wait that stopped moving or a failed download fails it, unless the files it took for an
// earlier shot turn out to be its own.
std::int32_t waitForShot(std::uint32_t noProgressLimitMs) {
  canon::WaitEnd end = canon::pumpUntilDownloadDone(noProgressLimitMs);
  if (end == canon::WaitEnd::noProgress) {
    canon::countAsTheShotsOwn(canon::shotGaveUp(imagesPending));
    if (downloadDone) end = canon::WaitEnd::downloadsDone;
  }
  return end == canon::WaitEnd::noProgress || end == canon::WaitEnd::downloadFailed ? 0 : 1;
}

}  // namespace

void CanonCamera::captureToMemory() {
  fileto = 0;
  captureSucceeded = 0;
  imagesPending = imagesPerShot;
  movieMode = false;
  const EdsUInt32 saveTo = kEdsSaveToHost;
  if (EdsSetPropertyData(camera, kEdsPropSaveTo, 0, sizeof saveTo, &saveTo) != kEdsOk)
    std::puts("can't setup saveto target to host");
  if (EdsSetCapacity(camera, canon::kHostCapacity) != kEdsOk) OutputDebugStringA("can't setup host capacity \n");
  downloadDone = 0;
  canon::clearDownloadFailure();
  canon::shotStarted();
  if (EdsSendCommand(camera, kEdsCmdTakePicture, 0) != kEdsOk) {
    OutputDebugStringA("can't takepicture\n");
    return;
  }
  captureSucceeded = waitForShot(captureWaitLimitMs);
}

void CanonCamera::captureToFile() {
  captureSucceeded = 0;
  imagesPending = imagesPerShot;
  if (EdsSetCapacity(camera, canon::kHostCapacity) != kEdsOk) OutputDebugStringA("set size of host error\n");
  movieMode = false;
  const EdsUInt32 saveTo = kEdsSaveToHost;
  if (EdsSetPropertyData(camera, kEdsPropSaveTo, 0, sizeof saveTo, &saveTo) != kEdsOk)
    OutputDebugStringA("can't setup saveto target to host\n");
  fileto = 1;
  downloadDone = 0;
  canon::clearDownloadFailure();
  if (EdsSetCapacity(camera, canon::kHostCapacity) != kEdsOk) OutputDebugStringA("set size of host error\n");
  canon::shotStarted();
  const EdsError result = EdsSendCommand(camera, kEdsCmdTakePicture, 0);
  if (result != kEdsOk) {
    debugPrintf("takepicture err code:%04lx", static_cast<unsigned long>(result));
    return;
  }
  captureSucceeded = waitForShot(captureWaitLimitMs);
}
