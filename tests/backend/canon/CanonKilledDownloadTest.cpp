// A program killed in the middle of a download leaves no file under a final name, and the next
// start removes what it left.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "camera/Camera.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/ScratchDirectory.h"

namespace {

using testsupport::filesIn;

bool isTemporary(const std::string& name) { return name.rfind(".vendrasko-", 0) == 0; }

TEST(KilledDownloadTest, NoFileUnderAFinalNameAndTheNextStartRemovesTheRest) {
  testsupport::ScratchDirectory scratch("killed-download");
  testsupport::ChildProcess child(SLOW_CAPTURE_CHILD);
  ASSERT_TRUE(child.started());
  // Kill it once part of the picture is on the disk.
  std::string temporary;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (temporary.empty() && std::chrono::steady_clock::now() < giveUp) {
    for (const std::string& name : filesIn()) {
      if (isTemporary(name) && testsupport::readFile(name).size() > 64 * 1024) temporary = name;
    }
    if (temporary.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const bool killed = child.kill();
  ASSERT_FALSE(temporary.empty()) << "the download never started";
  ASSERT_TRUE(killed) << "the download ended before it was killed";

  EXPECT_EQ(filesIn(), std::vector<std::string>{temporary}) << "only the hidden temporary file is left";
  const Camera nextStart;
  EXPECT_TRUE(filesIn().empty());
}

}  // namespace
