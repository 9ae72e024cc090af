// The soak: per camera, many live-view frames through the window's live view loop and many
// captures through ToFile, with the resident memory taken after a warm-up and at the end, and
// every written file compared with the camera's own copy. CTest runs it small as a regression
// check; scripts/soak runs it at full size (VENDRASKO_SOAK_FRAMES, VENDRASKO_SOAK_CAPTURES).
#include <malloc.h>
#include <unistd.h>

#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "canon/CanonState.h"
#include "faults/Watchdog.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "sim/edsdk/EdsSim.h"
#include "ui/program/ProgramFixture.h"
#include "ui/support/DialogRecorder.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds freed memory back in its quarantine, so resident memory says nothing
// there; leaks are its own leak checker's to find.
constexpr bool kMemoryIsMeaningful = false;
#else
constexpr bool kMemoryIsMeaningful = true;
#endif

// Growth after the warm-up that still counts as flat for the small run: allocator and toolkit
// caches settle within a few MB, while a frame or a picture lost per pass shows as tens of MB.
constexpr long kFlatBytes = 8L * 1024 * 1024;

int sizeFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

struct SoakSize {
  int frames = sizeFromEnvironment("VENDRASKO_SOAK_FRAMES", 300);
  int captures = sizeFromEnvironment("VENDRASKO_SOAK_CAPTURES", 20);
  // Canon pictures are 6000 x 4000 divided by this (1: full 24 MP size).
  int canonImageScale = sizeFromEnvironment("VENDRASKO_SOAK_CANON_SCALE", 20);
  // 1: Nikon pictures at the image size setting's 6000 x 4000 (default the test size 600 x 400).
  bool nikonFullSize = sizeFromEnvironment("VENDRASKO_SOAK_NIKON_FULL_SIZE", 0) == 1;
  int warmUpFrames = 100;
  // More than the simulated Nikon camera keeps of its last pictures, whose memory is this
  // process's too.
  int warmUpCaptures = 10;
};

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// What the allocator hands out: beside the resident size it tells memory that is still held
// from memory the allocator keeps free for reuse.
long heapInUseBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>(info.uordblks + info.hblkhd);
}

double megabytes(long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

class Soak : public ProgramTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool nikonSelected() const { return GetParam(); }
  const char* cameraName() const { return nikonSelected() ? "Nikon" : "Canon"; }

  void startCamera() {
    attach(nikonSelected() ? 0 : 1, nikonSelected());
    start();
  }

  // Runs the window's live view until it has shown `frames` new frames; returns the passes.
  int liveViewFrames(int frames);
  // `count` captures through ToFile, each file compared with the camera's copy at once.
  void capturesToFile(int count);

  int framesSeen_ = 0;
  int filesChecked_ = 0;
};

int Soak::liveViewFrames(int frames) {
  const int mostPasses = 2 * frames + 100;
  int passes = 0;
  int seen = 0;
  QTimer pass;
  pass.setInterval(0);
  QObject::connect(&pass, &QTimer::timeout, [&] {
    ++passes;
    // The window released the previous frame before this pass's fetch: what is there now is new.
    const bool newFrame = nikonSelected() ? nikonLiveViewData != nullptr
                                          : liveViewStream != nullptr && theCamera->getLiveViewSize() > 0;
    if (newFrame) ++seen;
    if (seen >= frames || passes >= mostPasses) {
      pass.stop();
      click(Form1->LiveView);
    }
  });
  pass.start();
  click(Form1->LiveView);
  pass.stop();
  EXPECT_EQ(seen, frames) << "passes without a frame: " << passes - seen;
  EXPECT_EQ(liveViewOn, 0);
  framesSeen_ += seen;
  return passes;
}

void Soak::capturesToFile(int count) {
  for (int i = 0; i < count; ++i) {
    click(Form1->ToFile);
    ASSERT_EQ(theCamera->isCaptureSucceeded(), 1) << "capture " << i;
    const std::string name = Form1->Label2->Text;
    ASSERT_FALSE(name.empty());
    const std::string written = testsupport::readFile(name);
    std::string copy;
    if (nikonSelected()) {
      copy.resize(nikon.LastDeliveredSize());
      nikon.CopyLastDelivered(copy.data(), static_cast<std::uint32_t>(copy.size()));
    } else {
      const std::optional<std::string> onCard = testsupport::canonCardFile(name);
      ASSERT_TRUE(onCard && !onCard->empty()) << name;
      copy = *onCard;
    }
    ASSERT_FALSE(copy.empty());
    ASSERT_TRUE(written == copy) << name << ": " << written.size() << " bytes written, the camera's copy has "
                                 << copy.size();
    ++filesChecked_;
    // The test's record of the program's diagnostics would grow with every shot.
    run->clearDebug();
  }
}

TEST_P(Soak, MemoryStaysFlatAndEveryFileIsTheCamerasCopy) {
  const SoakSize size;
  const Watchdog watchdog(std::string("soak of the ") + cameraName() + " camera",
                          std::chrono::seconds(300 + size.frames / 5 + size.captures));
  startCamera();
  ASSERT_EQ(EdsSimSetImageScale(size.canonImageScale), kEdsOk);
  if (nikonSelected()) {
    if (size.nikonFullSize) nikon.SetPictureSize(0, 0);
    // The simulated card lives in this process: pictures left on it would count as the program's.
    nikon.SetRemoveObject(1);
  }
  // A full-size picture may take longer to make than the tests' short limits allow.
  testsupport::ProgramRun::useProgramWaitLimits();

  liveViewFrames(size.warmUpFrames);
  capturesToFile(size.warmUpCaptures);
  const long before = residentBytes();
  const long heapBefore = heapInUseBytes();
  const auto started = std::chrono::steady_clock::now();
  framesSeen_ = 0;
  filesChecked_ = 0;

  const int passes = liveViewFrames(size.frames);
  capturesToFile(size.captures);

  const long after = residentBytes();
  const long heapAfter = heapInUseBytes();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("\nsoak %s: %d frames in %d passes, %d captures to file, all %d files byte-identical; "
              "resident %.1f MB after warm-up, %.1f MB at the end, growth %+.2f MB (heap in use %+.2f MB); %.1f s\n",
              cameraName(), framesSeen_, passes, size.captures, filesChecked_, megabytes(before), megabytes(after),
              megabytes(after - before), megabytes(heapAfter - heapBefore), seconds);
  std::fflush(stdout);
  RecordProperty("frames", framesSeen_);
  RecordProperty("captures", filesChecked_);
  RecordProperty("residentAfterWarmUpBytes", std::to_string(before));
  RecordProperty("residentAtEndBytes", std::to_string(after));

  EXPECT_EQ(framesSeen_, size.frames);
  EXPECT_EQ(filesChecked_, size.captures);
  EXPECT_TRUE(recordedDialogs().empty()) << recordedDialogs().front().text;
  if (kMemoryIsMeaningful) {
    EXPECT_LT(after - before, kFlatBytes) << "resident memory grew";
  }
}

INSTANTIATE_TEST_SUITE_P(Camera, Soak, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Nikon" : "Canon"; });

}  // namespace
