// A program killed in the middle of a download leaves no file under a final name, and the next
// start removes what it left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "camera/Camera.h"
#include "support/Files.h"
#include "support/ScratchDirectory.h"

namespace {

using testsupport::filesIn;

bool isTemporary(const std::string& name) { return name.rfind(".vendrasko-", 0) == 0; }

TEST(KilledDownloadTest, NoFileUnderAFinalNameAndTheNextStartRemovesTheRest) {
  testsupport::ScratchDirectory scratch("killed-download");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    execl(SLOW_CAPTURE_CHILD, SLOW_CAPTURE_CHILD, static_cast<char*>(nullptr));
    _exit(127);
  }
  // Kill it once part of the picture is on the disk.
  std::string temporary;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (temporary.empty() && std::chrono::steady_clock::now() < giveUp) {
    for (const std::string& name : filesIn()) {
      if (isTemporary(name) && testsupport::readFile(name).size() > 64 * 1024) temporary = name;
    }
    if (temporary.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_FALSE(temporary.empty()) << "the download never started";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the download ended before it was killed";

  EXPECT_EQ(filesIn(), std::vector<std::string>{temporary}) << "only the hidden temporary file is left";
  const Camera nextStart;
  EXPECT_TRUE(filesIn().empty());
}

}  // namespace
