/*
 * Builds the surroundings of a Nikon test and takes them down again. The program run must exist
 * before a camera is opened, since debug text and sleeps are read from it. A test then installs
 * the module, adjusts the simulator and opens the camera, in that order.
 */
#include "backend/nikon/NikonTestSupport.h"

#include <algorithm>

#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace nikontest {

void NikonTest::SetUp() {
  run.emplace();
  imagesPerShot = 1;
}

void OpenedCameraTest::SetUp() {
  NikonTest::SetUp();
  prepareModule();
  openCamera();
  ASSERT_EQ(camera->nikonPresent, 1);
}

// The reverse of the set-up: the camera's destructor still calls the module and writes debug text,
// so it goes before the simulator and the run.
void NikonTest::TearDown() {
  closeCamera();
  simulator.unload();
  run.reset();
}

void NikonTest::installModule(const std::string& name) { testsupport::installMaidModule(name); }

void NikonTest::loadSimulator(const std::string& name) {
  ASSERT_TRUE(simulator.load(name));
  sim.Reset();
}

void NikonTest::prepareModule() { ASSERT_TRUE(simulator.install()); }

NikonCamera& NikonTest::openCamera() {
  constructorStdout = captureStdout([this] { camera.emplace(); });
  return *camera;
}

void NikonTest::closeCamera() {
  // Does nothing without a camera, so TearDown can follow a test that closed it itself.
  if (camera) captureStdout([this] { camera.reset(); });
}

int NikonTest::sleepCount(DWORD milliseconds) const {
  const std::vector<DWORD> recorded = sleeps();
  return static_cast<int>(std::count(recorded.begin(), recorded.end(), milliseconds));
}

void NikonTest::pollModule() { pollAsync(camera->moduleRecord->object); }

}  // namespace nikontest
