#include "tests/real/maid/RealNikonTestSupport.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "nikon/MaidCommands.h"
#include "shared/TransferState.h"

namespace realnikontest {

namespace {

// Each test's back end loads the module and releases it, and with it libgphoto2, which loads and
// releases all its drivers to list them. Some of these libraries keep memory for as long as they
// are loaded (libde265, which a few drivers pull in through libgd and libheif, allocates when
// loaded and never gives it back): once a library is gone the leak checker counts its memory,
// once per load. Kept loaded for the whole run (the module installed as a link to the one built
// file), each is loaded once and its memory stays reachable.
[[maybe_unused]] const bool librariesKept = [] {
  std::vector<std::string> libraries = {"libgphoto2.so.6"};
  for (const char* drivers : {GPHOTO2_CAMERA_DRIVERS, GPHOTO2_PORT_DRIVERS}) {
    std::error_code failed;
    for (const auto& driver : std::filesystem::directory_iterator(drivers, failed)) {
      if (driver.path().extension() == ".so") libraries.push_back(driver.path().string());
    }
  }
  libraries.emplace_back(REAL_MAID_MODULE_PATH);
  for (const std::string& library : libraries) dlopen(library.c_str(), RTLD_NOW | RTLD_NODELETE);
  return true;
}();

}  // namespace

// libgphoto2's leaks: its PTP driver's file and path made for a memory picture whose fetch failed
// (the fault rows of a transfer cut off, stalled or refused; the file's stack ends in gp_file_new,
// which the module's own files are made with too, each released, as the rows without faults
// show), and its USB port driver's device list, when it lists the ports.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:/ptp2.so\nleak:gp_file_new\nleak:libusb_get_device_list\n";
}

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
  std::filesystem::create_symlink(REAL_MAID_MODULE_PATH, "VendraskoNikon.md3");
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
  if (camera) captureStdout([this] { camera.reset(); });
}

}  // namespace realnikontest
