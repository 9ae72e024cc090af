#include "backend/nikon/NikonTestSupport.h"

#include <algorithm>
#include <cstdlib>

#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace nikontest {

void NikonTest::SetUp() {
  win32::resetMessageQueue();
  win32::setDebugSink([this](const char* text) { debugOutput += text; });
  win32::setSleepHook([this](DWORD milliseconds) {
    sleeps.push_back(milliseconds);
    if (onSleep) onSleep(milliseconds);
  });
  // Waits end quickly when a test lets them run out; sleeps are only recorded.
  NikonWaitLimits::commandPolls = 500;
  NikonWaitLimits::itemWaitMs = 2000;
  NikonWaitLimits::deliveryWaitMs = 2000;
  NikonWaitLimits::emptyMoviePieces = 1000;

  fileto = 0;
  transfered = 0;
  imagesPerShot = 1;
  deliveredPicture = nullptr;
  deliveredSize = 0;
  std::fill(&savedFileNames[0][0], &savedFileNames[0][0] + sizeof savedFileNames, '\0');
  evfZoomWidth = evfZoomHeight = afFrameValid = 0;
  liveViewOn = 0;
  savedFileCount = 0;
  g_bFileRemoved = false;
  cancelRequested = 0;
  cameratype = 0;
  nikonLiveViewData = nullptr;
}

void NikonTest::TearDown() {
  closeCamera();
  std::free(nikonLiveViewData);
  nikonLiveViewData = nullptr;
  simulator.unload();
  win32::setSleepHook({});
  win32::setDebugSink({});
  setTransferProgressDisplay({});
  win32::resetMessageQueue();
  NikonWaitLimits::commandPolls = 60000;
  NikonWaitLimits::itemWaitMs = 60000;
  NikonWaitLimits::deliveryWaitMs = 60000;
  NikonWaitLimits::emptyMoviePieces = 1000;
}

void NikonTest::installModule(const std::string& name) { testsupport::installMaidModule(name); }

void NikonTest::loadSimulator(const std::string& name) {
  ASSERT_TRUE(simulator.load(name));
  sim.Reset();
}

void NikonTest::prepareModule() {
  installModule();
  loadSimulator();
}

NikonCamera& NikonTest::openCamera() {
  constructorStdout = captureStdout([this] { camera.emplace(); });
  return *camera;
}

void NikonTest::closeCamera() {
  if (camera) captureStdout([this] { camera.reset(); });
}

std::string NikonTest::debugText() const { return debugOutput; }

int NikonTest::sleepCount(DWORD milliseconds) const {
  return static_cast<int>(std::count(sleeps.begin(), sleeps.end(), milliseconds));
}

void NikonTest::pollModule() { pollAsync(camera->moduleRecord->object); }

std::vector<MaidSimCommandRecord> NikonTest::setRecordsOf(std::uint32_t capability) const {
  std::vector<MaidSimCommandRecord> records;
  for (std::uint32_t i = 0; i < sim.SetRecordCount(); ++i) {
    MaidSimCommandRecord record{};
    if (sim.GetSetRecord(i, &record) == 0 && record.capability == capability) records.push_back(record);
  }
  return records;
}

std::vector<MaidSimCommandRecord> NikonTest::startRecordsOf(std::uint32_t capability) const {
  std::vector<MaidSimCommandRecord> records;
  for (std::uint32_t i = 0; i < sim.StartRecordCount(); ++i) {
    MaidSimCommandRecord record{};
    if (sim.GetStartRecord(i, &record) == 0 && record.capability == capability) records.push_back(record);
  }
  return records;
}

}  // namespace nikontest
