/*
 * Sets the simulated Canon library's speed and picture size, and names its cameras only after the
 * attach succeeded.
 */
#include "support/SimulatedCameras.h"

namespace testsupport {

void useFastCanonLibrary(int imageScale) {
  EdsSimSetNoDelays();
  EdsSimSetImageScale(imageScale);
}

bool attachCanonCameras(int count) {
  if (EdsSimAttachCameras(count) != kEdsOk) return false;
  for (int camera = 0; camera < count; ++camera) EdsSimSetModelName(camera, kCanonModel);
  return true;
}

}  // namespace testsupport
