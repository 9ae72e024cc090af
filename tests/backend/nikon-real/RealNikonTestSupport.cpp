/*
 * Surrounds each test with a simulated Nikon body: its port path goes into the environment before
 * openCamera constructs the camera, and TearDown destroys the camera while that body still exists.
 */
#include "backend/nikon-real/RealNikonTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "nikon/MaidCommands.h"
#include "shared/TransferState.h"

namespace realnikontest {

void RealNikonTest::SetUp() {
  run.emplace();
  // libgphoto2 really talks to the body: a command takes milliseconds, not microseconds.
  NikonWaitLimits::commandWaitMs = 10000;
  NikonWaitLimits::itemWaitMs = 10000;
  NikonWaitLimits::deliveryWaitMs = 10000;
  imagesPerShot = 1;
  testBody.emplace(ptpsim::Model::nikon);
  body = &testBody->body();
  setenv("VENDRASKO_NIKON_PORT", body->portPath().c_str(), 1);
  // copy_file throws if the target is already there, so each run needs a folder without the
  // module.
  std::filesystem::copy_file(REAL_MAID_MODULE_PATH, "NikonGphoto2.md3");
}

void RealNikonTest::TearDown() {
  closeCamera();
  body = nullptr;
  testBody.reset();
  unsetenv("VENDRASKO_NIKON_PORT");
  run.reset();
}

NikonCamera& RealNikonTest::openCamera() {
  constructorStdout = captureStdout([this] { camera.emplace(); });
  return *camera;
}

void RealNikonTest::closeCamera() {
  // With no camera open this does nothing, so TearDown may follow a test that closed its own.
  if (camera) captureStdout([this] { camera.reset(); });
}

}  // namespace realnikontest
