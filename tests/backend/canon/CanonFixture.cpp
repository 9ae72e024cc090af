#include "backend/canon/CanonFixture.h"

#include "canon/CanonState.h"
#include "canon/DownloadWait.h"
#include "shared/TransferState.h"
#include "support/Files.h"
#include "win32/Win32.h"

void CanonFixture::SetUp() {
  EdsSimReset();
  EdsSimSetNoDelays();
  EdsSimSetImageScale(20);
  win32::resetMessageQueue();
  // A failed download of an earlier test would end this test's waits.
  canon::clearDownloadFailure();
  win32::setDebugSink([this](const char* text) {
    std::lock_guard<std::mutex> lock(mutex_);
    debug_ += text;
  });
  win32::setSleepHook([this](DWORD ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    sleeps_.push_back(ms);
  });

  fileto = 0;
  imagesPerShot = 1;
  imagesPending = 0;
  downloadDone = 0;
  deliveredPicture = nullptr;
  deliveredSize = 0;
  fname[0] = '\0';
  savedFileNames[0][0] = savedFileNames[1][0] = '\0';
  movieMode = false;
  liveViewOn = 0;
  afFrameValid = 0;
  liveViewStream = nullptr;
  CanonCamera::captureWaitLimitMs = 2000;

  scratch.emplace("canon-test");
  outerDir = scratch->outside();
  workDir = scratch->path();
}

void CanonFixture::TearDown() {
  camera.reset();
  EdsSimReset();
  win32::setDebugSink({});
  win32::setSleepHook({});
  setTransferProgressDisplay({});
  win32::resetMessageQueue();
  scratch.reset();
}

CanonCamera& CanonFixture::open() { return camera.emplace(); }

std::string CanonFixture::debugText() {
  std::lock_guard<std::mutex> lock(mutex_);
  return debug_;
}

std::vector<DWORD> CanonFixture::sleeps() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sleeps_;
}

void CanonFixture::clearRecords() {
  EdsSimClearRecords();
  std::lock_guard<std::mutex> lock(mutex_);
  debug_.clear();
  sleeps_.clear();
}

bool CanonFixture::pumpUntil(const std::function<bool()>& done, unsigned limitMs) {
  const DWORD start = GetTickCount();
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
  MSG msg;
  while (!done() && GetTickCount() - start < limitMs && GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(nullptr, timer);
  return done();
}

std::vector<EdsUInt32> CanonFixture::writesOf(EdsPropertyID id) {
  std::vector<EdsUInt32> values;
  for (int i = 0; i < EdsSimPropertyWriteCount(); ++i) {
    EdsSimPropertyWrite write{};
    EdsSimGetPropertyWrite(i, &write);
    if (write.id == id) values.push_back(write.value);
  }
  return values;
}

std::vector<EdsSimCommandRecord> CanonFixture::commands() {
  std::vector<EdsSimCommandRecord> records(EdsSimCommandCount());
  for (std::size_t i = 0; i < records.size(); ++i) EdsSimGetCommand(static_cast<int>(i), &records[i]);
  return records;
}

std::vector<EdsSimObjectEventRecord> CanonFixture::objectEvents() {
  std::vector<EdsSimObjectEventRecord> records(EdsSimObjectEventCount());
  for (std::size_t i = 0; i < records.size(); ++i) EdsSimGetObjectEvent(static_cast<int>(i), &records[i]);
  return records;
}

std::vector<char> CanonFixture::cardFile(const char* name) {
  const std::int64_t size = EdsSimGetCardFile(0, name, nullptr, 0);
  if (size < 0) return {};
  std::vector<char> data(static_cast<std::size_t>(size));
  EdsSimGetCardFile(0, name, data.data(), data.size());
  return data;
}

std::vector<char> CanonFixture::readFile(const std::filesystem::path& path) {
  const std::string bytes = testsupport::readFile(path.string());
  return {bytes.begin(), bytes.end()};
}

std::vector<std::string> CanonFixture::filesIn(const std::filesystem::path& dir) {
  return testsupport::filesIn(dir.string());
}
