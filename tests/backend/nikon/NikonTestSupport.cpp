#include "NikonTestSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "camera/TransferState.h"
#include "nikon/MaidTree.h"
#include "nikon/NikonState.h"

namespace nikontest {

namespace fs = std::filesystem;

std::string captureStdout(const std::function<void()>& action) {
  std::fflush(stdout);
  char pattern[] = "/tmp/nikon-stdout-XXXXXX";
  const int capture = mkstemp(pattern);
  const int saved = dup(STDOUT_FILENO);
  dup2(capture, STDOUT_FILENO);
  action();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(capture);
  std::string text = readFile(pattern);
  std::remove(pattern);
  return text;
}

void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string readFile(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool fileExists(const std::string& name) { return fs::exists(fs::symlink_status(name)); }

std::vector<std::string> filesHere() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ScratchDirectory::ScratchDirectory() {
  previous_ = fs::current_path().string();
  std::string pattern = (fs::temp_directory_path() / "nikon-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  fs::current_path(previous_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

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
  if (simModule != nullptr) FreeLibrary(simModule);
  simModule = nullptr;
  win32::setSleepHook({});
  win32::setDebugSink({});
  setTransferProgressDisplay({});
  win32::resetMessageQueue();
  NikonWaitLimits::commandPolls = 60000;
  NikonWaitLimits::itemWaitMs = 60000;
  NikonWaitLimits::deliveryWaitMs = 60000;
  NikonWaitLimits::emptyMoviePieces = 1000;
}

void NikonTest::installModule(const std::string& name) {
  fs::copy_file(MAID_MODULE_PATH, name, fs::copy_options::overwrite_existing);
}

void NikonTest::loadSimulator(const std::string& name) {
  simModule = LoadLibraryA(name.c_str());
  ASSERT_NE(simModule, nullptr);
  ASSERT_TRUE(maidSimResolve(sim, simModule, GetProcAddress));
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
