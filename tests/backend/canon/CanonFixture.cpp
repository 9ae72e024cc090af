/*
 * Gives each test a freshly reset simulator, a program run and a scratch directory, and takes them
 * down again afterwards. SetUp builds no back end, so a test can still change the simulated camera
 * before open constructs one. The other helpers forward to the simulator and the test support
 * code, with file contents turned into byte vectors that compare directly.
 */
#include "backend/canon/CanonFixture.h"

#include "shared/TransferState.h"
#include "support/Files.h"
#include "support/SimulatedCameras.h"
#include "win32/Win32.h"

void CanonFixture::SetUp() {
  EdsSimReset();
  testsupport::useFastCanonLibrary(20);
  run.emplace();
  imagesPerShot = 1;

  scratch.emplace("canon-test");
  outerDir = scratch->outside();
  workDir = scratch->path();
}

void CanonFixture::TearDown() {
  // Tests shorten the capture wait; the next test in the same process gets the program's own.
  CanonCamera::captureWaitLimitMs = CanonCamera::kCaptureWaitLimitMs;
  // The back end is destroyed first, while the simulator state, the run and the directory are
  // still there.
  camera.reset();
  EdsSimReset();
  run.reset();
  scratch.reset();
}

CanonCamera& CanonFixture::open() { return camera.emplace(); }

void CanonFixture::openForJpegShots() {
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropImageQuality, kLargeJpegFine), kEdsOk);
  open();
  clearRecords();
}

void CanonFixture::clearRecords() {
  EdsSimClearRecords();
  run->clearDebug();
  run->clearSleeps();
}

bool CanonFixture::pumpUntil(const std::function<bool()>& done, unsigned limitMs) {
  return testsupport::pumpMessagesUntil(done, limitMs);
}

std::vector<char> CanonFixture::cardFile(const char* name) {
  const std::optional<std::string> bytes = testsupport::canonCardFile(name);
  // A missing file and an empty one look the same to the caller.
  if (!bytes) return {};
  return {bytes->begin(), bytes->end()};
}

std::vector<char> CanonFixture::readFile(const std::filesystem::path& path) {
  const std::string bytes = testsupport::readFile(path.string());
  return {bytes.begin(), bytes.end()};
}

std::vector<std::string> CanonFixture::filesIn(const std::filesystem::path& dir) {
  return testsupport::filesIn(dir.string());
}
