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
  ptpsim::BodyOptions options;
  options.paced = false;
  body.emplace(options);
  if (const char* home = std::getenv("HOME")) savedHome_ = home;
  setenv("HOME", directory.path().c_str(), 1);
  setenv("VENDRASKO_NIKON_PORT", body->portPath().c_str(), 1);
  std::filesystem::copy_file(REAL_MAID_MODULE_PATH, "VendraskoNikon.md3");
}

void RealNikonTest::TearDown() {
  closeCamera();
  body.reset();
  unsetenv("VENDRASKO_NIKON_PORT");
  setenv("HOME", savedHome_.c_str(), 1);
  run.reset();
}

NikonCamera& RealNikonTest::openCamera() {
  constructorStdout = captureStdout([this] { camera.emplace(); });
  return *camera;
}

void RealNikonTest::closeCamera() {
  if (camera) captureStdout([this] { camera.reset(); });
}

}  // namespace realnikontest
