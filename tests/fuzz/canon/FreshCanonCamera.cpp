#include "FreshCanonCamera.h"

#include "EdsSim.h"
#include "ProgramState.h"
#include "SimulatedCameras.h"
#include "camera/TransferState.h"
#include "platform/win32/Win32.h"

namespace fuzz {

FreshCanonCamera::FreshLibrary::FreshLibrary() {
  EdsSimReset();
  testsupport::useFastCanonLibrary(100);
  EdsSimUseManualClock(0);
  win32::resetMessageQueue();
  testsupport::resetProgramState();
  imagesPerShot = 1;
}

FreshCanonCamera::FreshLibrary::~FreshLibrary() {
  EdsSimReset();
  win32::resetMessageQueue();
}

}  // namespace fuzz
