#include "fuzz/canon/FreshCanonCamera.h"

#include "canon/CanonState.h"
#include "edsdk/EdsSim.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace fuzz {

FreshCanonCamera::FreshLibrary::FreshLibrary() {
  EdsSimReset();
  EdsSimSetNoDelays();
  EdsSimUseManualClock(0);
  EdsSimSetImageScale(100);
  win32::resetMessageQueue();
  fileto = 0;
  imagesPerShot = 1;
  imagesPending = 0;
  downloadDone = 0;
  deliveredPicture = nullptr;
  deliveredSize = 0;
  fname[0] = '\0';
  savedFileNames[0][0] = savedFileNames[1][0] = '\0';
  movieMode = false;
  liveViewOn = 0;
  afFrameValid = 0;
  liveViewStream = nullptr;
}

FreshCanonCamera::FreshLibrary::~FreshLibrary() {
  EdsSimReset();
  win32::resetMessageQueue();
}

}  // namespace fuzz
