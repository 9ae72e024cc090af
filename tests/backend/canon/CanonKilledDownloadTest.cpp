// A program killed in the middle of a download leaves no file under a final name, and the next
// start removes what it left; a second instance started in the same folder while the download
// runs leaves it alone.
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


TEST(KilledDownloadTest, NoFileUnderAFinalNameAndTheNextStartRemovesTheRest) {
  testsupport::ScratchDirectory scratch("killed-download");
  testsupport::ChildProcess child(SLOW_CAPTURE_CHILD);
  ASSERT_TRUE(child.started());
  // Kill it once part of the picture is on the disk.
  std::string temporary;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (temporary.empty() && std::chrono::steady_clock::now() < giveUp) {
    for (const std::string& path : testsupport::temporaryFilesIn()) {
      if (testsupport::readFile(path).size() > 64 * 1024) temporary = path;
    }
    if (temporary.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(temporary.empty()) << "the download never started";
  const std::vector<std::string> during = filesIn();
  {
    const Camera secondInstance;
  }
  const bool temporaryKept = testsupport::fileExists(temporary);
  const bool killed = child.kill();
  EXPECT_TRUE(temporaryKept) << "a second instance's start removed the running download's file";
  ASSERT_TRUE(killed) << "the download ended before it was killed";

  EXPECT_EQ(filesIn(), during) << "only the hidden temporary folder is left";
  ASSERT_EQ(during.size(), 1u);
  const Camera nextStart;
  EXPECT_TRUE(filesIn().empty());
}

}  // namespace
