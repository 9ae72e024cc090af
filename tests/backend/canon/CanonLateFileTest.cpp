// Files of a shot whose wait gave up arrive later: they are kept under their own names and never
// counted for the shot that is waiting then.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/canon/CanonFixture.h"
#include "canon/CanonState.h"
#include "shared/DiagnosticText.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

class CanonLateFileTest : public CanonFixture {
 protected:
  void SetUp() override {
    CanonFixture::SetUp();
    openForJpegShots();
    CanonCamera::captureWaitLimitMs = kShotLimitMs;
  }

  // Far above the time a file takes to come on a loaded machine: a shot that gives up here does
  // so because its file never came.
  static constexpr std::uint32_t kShotLimitMs = 3000;

  // Queues the camera's names of the next shots' files.
  static void nameNextShots(const std::vector<const char*>& names) {
    for (const char* name : names) ASSERT_EQ(EdsSimQueueFileName(0, name), kEdsOk);
  }

  // A shot whose file the camera makes but does not announce: its wait gives up.
  void shotThatGivesUp() {
    ASSERT_EQ(EdsSimSuppressNextCaptureEvents(0), kEdsOk);
    // Nothing will come: a short wait.
    CanonCamera::captureWaitLimitMs = 100;
    camera->captureToFile();
    CanonCamera::captureWaitLimitMs = kShotLimitMs;
    ASSERT_EQ(camera->captureSucceeded, 0);
  }

  void expectCameraCopyOnThePc(const char* name) {
    ASSERT_FALSE(cardFile(name).empty()) << name;
    EXPECT_EQ(readFile(workDir / name), cardFile(name)) << name;
  }
};

TEST_F(CanonLateFileTest, ALateFileIsKeptAndTheWaitingShotGetsItsOwn) {
  nameNextShots({"FIRST.JPG", "SECOND.JPG"});
  shotThatGivesUp();
  // The first shot's file arrives now, ahead of the second shot's own.
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemRequestTransfer, "FIRST.JPG"), kEdsOk);
  camera->captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "SECOND.JPG");
  EXPECT_STREQ(fname, "SECOND.JPG");
  expectCameraCopyOnThePc("FIRST.JPG");
  expectCameraCopyOnThePc("SECOND.JPG");
}

TEST_F(CanonLateFileTest, ALateFileDuringAPictureIntoTheWindowGoesToAFile) {
  nameNextShots({"FIRST.JPG", "SECOND.JPG"});
  shotThatGivesUp();
  copyText(fname, "SHOWN.JPG");
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemRequestTransfer, "FIRST.JPG"), kEdsOk);
  camera->captureToMemory();
  EXPECT_EQ(camera->captureSucceeded, 1);
  const std::vector<char> second = cardFile("SECOND.JPG");
  ASSERT_EQ(deliveredSize, static_cast<std::int32_t>(second.size()));
  EXPECT_EQ(std::memcmp(deliveredPicture, second.data(), second.size()), 0);
  EXPECT_STREQ(fname, "SHOWN.JPG") << "a picture into the window leaves the name alone";
  EXPECT_EQ(filesIn(workDir), std::vector<std::string>{"FIRST.JPG"});
  expectCameraCopyOnThePc("FIRST.JPG");
}

// The copy on the disk of a late picture that arrived for the window: a taken name gets a
// numbered variant, and a disk that cannot take it leaves the camera its copy.
TEST_F(CanonLateFileTest, ALateFileForTheWindowNeverReplacesAFileAndOnAFullDiskStaysOnTheCamera) {
  nameNextShots({"FIRST.JPG", "SECOND.JPG", "THIRD.JPG", "FOURTH.JPG"});
  { std::ofstream("FIRST.JPG") << "the user's own"; }
  shotThatGivesUp();
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemRequestTransfer, "FIRST.JPG"), kEdsOk);
  camera->captureToMemory();
  EXPECT_EQ(camera->captureSucceeded, 1);
  const std::vector<char> own = readFile(workDir / "FIRST.JPG");
  EXPECT_EQ(std::string(own.begin(), own.end()), "the user's own");
  EXPECT_EQ(readFile(workDir / "FIRST-2.JPG"), cardFile("FIRST.JPG"));

  shotThatGivesUp();
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemRequestTransfer, "THIRD.JPG"), kEdsOk);
  win32::setWriteLimit(0);
  camera->captureToMemory();
  win32::setWriteLimit(win32::kNoWriteLimit);
  EXPECT_EQ(camera->captureSucceeded, 1) << "the waiting shot's picture reached the window";
  const std::vector<char> fourth = cardFile("FOURTH.JPG");
  ASSERT_EQ(deliveredSize, static_cast<std::int32_t>(fourth.size()));
  EXPECT_EQ(std::memcmp(deliveredPicture, fourth.data(), fourth.size()), 0);
  EXPECT_FALSE(std::filesystem::exists(workDir / "THIRD.JPG"));
  EXPECT_EQ(EdsSimCameraHoldsFile(0, "THIRD.JPG"), 1) << "the camera keeps the copy the PC could not save";
}

// A camera that lost a shot's file: the next shot's own file is first taken for the late one;
// when nothing more comes, that shot counts it as its own, and nothing stays owed.
TEST_F(CanonLateFileTest, ALostFileLeavesEveryLaterShotItsOwn) {
  nameNextShots({"LOST.JPG", "SECOND.JPG", "THIRD.JPG", "FOURTH.JPG"});
  shotThatGivesUp();
  for (const char* own : {"SECOND.JPG", "THIRD.JPG", "FOURTH.JPG"}) {
    camera->captureToFile();
    EXPECT_EQ(camera->captureSucceeded, 1) << own;
    EXPECT_STREQ(savedFileNames[0], own);
    EXPECT_STREQ(fname, own);
    expectCameraCopyOnThePc(own);
  }
  EXPECT_EQ(EdsSimCameraHoldsFile(0, "LOST.JPG"), 1) << "the lost file is still the camera's";
}

TEST_F(CanonLateFileTest, AFailedLateFileDoesNotFailTheWaitingShot) {
  nameNextShots({"FIRST.JPG", "SECOND.JPG"});
  shotThatGivesUp();
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemRequestTransfer, "FIRST.JPG"), kEdsOk);
  ASSERT_EQ(EdsSimFailNextTransfer(0, 10, kEdsErrTransferFailed), kEdsOk);
  camera->captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "SECOND.JPG");
  EXPECT_EQ(filesIn(workDir), std::vector<std::string>{"SECOND.JPG"});
  EXPECT_EQ(EdsSimCameraHoldsFile(0, "FIRST.JPG"), 1) << "the camera keeps the copy the PC did not get";
}

}  // namespace
