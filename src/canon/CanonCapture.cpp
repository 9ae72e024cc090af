// Canon captures: prepare the camera and the transfer state, take the picture, and wait while
// the object events download every file of the shot.
#include <cstdio>

#include "canon/CanonCamera.h"
#include "canon/CanonCapacity.h"
#include "canon/CanonState.h"
#include "canon/DownloadWait.h"
#include "shared/DiagnosticText.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

// The quit message ends the wait as a finished capture; a wait that stopped moving or met a
// failed download fails.
std::int32_t waitResult(canon::WaitEnd end) {
  return end == canon::WaitEnd::downloadsDone || end == canon::WaitEnd::quit ? 1 : 0;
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
  if (EdsSendCommand(camera, kEdsCmdTakePicture, 0) != kEdsOk) {
    OutputDebugStringA("can't takepicture\n");
    return;
  }
  captureSucceeded = waitResult(canon::pumpUntilDownloadDone(captureWaitLimitMs));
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
  if (EdsSetCapacity(camera, canon::kHostCapacity) != kEdsOk) OutputDebugStringA("set size of host error\n");
  const EdsError result = EdsSendCommand(camera, kEdsCmdTakePicture, 0);
  if (result != kEdsOk) {
    debugPrintf("takepicture err code:%04lx", static_cast<unsigned long>(result));
    return;
  }
  captureSucceeded = waitResult(canon::pumpUntilDownloadDone(captureWaitLimitMs));
}
