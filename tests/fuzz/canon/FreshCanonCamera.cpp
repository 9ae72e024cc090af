/*
 * Resets the simulated library, message queue and program state before the camera member is
 * constructed, then clears the simulator and queue again once that camera is destroyed.
 */
#include "fuzz/canon/FreshCanonCamera.h"

#include "shared/TransferState.h"
#include "sim/edsdk/EdsSim.h"
#include "support/ProgramState.h"
#include "support/SimulatedCameras.h"
#include "win32/Win32.h"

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
