// Canon focusing cycle and movie recording; the movie file arrives as an object event.
#include "canon/CanonCamera.h"
#include "canon/CanonState.h"
#include "canon/DownloadWait.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

constexpr DWORD kFocusHoldMs = 500;

// The next file is the movie: it goes into a file and then leaves the card, whatever a picture
// taken while recording set up for its own download. The pictures per shot stay as the window
// last set them.
void expectMovieFile() {
  fileto = 1;
  movieMode = true;
  downloadDone = 0;
  canon::clearDownloadFailure();
  imagesPending = 1;
}

}  // namespace

void CanonCamera::autoFocus() {
  if (EdsSendCommand(camera, kEdsCmdDoEvfAf, kEdsEvfAfOn) != kEdsOk) OutputDebugStringA("auto focus on failed\n");
  Sleep(kFocusHoldMs);
  if (EdsSendCommand(camera, kEdsCmdDoEvfAf, kEdsEvfAfOff) != kEdsOk) OutputDebugStringA("auto focus off failed\n");
}

void CanonCamera::startMovie() {
  const EdsUInt32 saveTo = kEdsSaveToCamera;
  if (EdsSetPropertyData(camera, kEdsPropSaveTo, 0, sizeof saveTo, &saveTo) != kEdsOk)
    OutputDebugStringA("can't setup saveto target to CanonCamera\n");
  movieMode = true;
  if (liveViewOn == 0) {
    EdsUInt32 device = 0;
    if (EdsGetPropertyData(camera, kEdsPropEvfOutputDevice, 0, sizeof device, &device) == kEdsOk) {
      device |= kEdsEvfOutputCamera;
      EdsSetPropertyData(camera, kEdsPropEvfOutputDevice, 0, sizeof device, &device);
    }
  }
  expectMovieFile();
  imagesPerShot = 1;
  const EdsUInt32 record = kEdsRecordStart;
  if (EdsSetPropertyData(camera, kEdsPropRecord, 0, sizeof record, &record) != kEdsOk)
    OutputDebugStringA("can't start movie\n");
}

void CanonCamera::stopMovie() {
  expectMovieFile();
  const EdsUInt32 record = kEdsRecordStop;
  EdsSetPropertyData(camera, kEdsPropRecord, 0, sizeof record, &record);
  // Without the PC's live view, hand the output device back as stopping live view does.
  if (liveViewOn == 0) stopLiveView();
}
