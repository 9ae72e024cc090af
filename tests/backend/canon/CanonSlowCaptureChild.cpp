// A program that captures one large Canon picture to a file in its current directory, slowly, so
// that a test can kill it in the middle of the download.
#include "canon/CanonCamera.h"
#include "shared/TransferState.h"
#include "sim/edsdk/EdsSim.h"
#include "win32/Win32.h"

int main() {
  EdsSimReset();
  EdsSimSetNoDelays();
  EdsSimTiming timing{};
  EdsSimGetTiming(&timing);
  timing.transferBytesPerSecond = 256 * 1024;
  EdsSimSetTiming(&timing);
  win32::setDebugSink([](const char*) {});
  imagesPerShot = 1;
  CanonCamera camera;
  camera.captureToFile();
  return 0;
}
