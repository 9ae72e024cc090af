// Canon movie recording: settings at start and stop, and the movie file that follows.
#include <cctype>
#include <string>
#include <vector>

#include "backend/canon/CanonFixture.h"
#include "canon/CanonState.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

// Records movies with the simulated camera and follows the file from the stop of the recording to
// the current directory and off the card. startMovie() sets up the shared transfer state and
// starts the recording, and stopMovie() ends it. The file then arrives through events, so the
// tests run the pump until isDownloadDone() is no longer 0 before looking at any file. Without
// live view, start and stop also change the output device and later restore the value saved on
// opening. Two tests mix in a picture capture, which switches movieMode off.
class CanonMovieTest : public CanonFixture {
 protected:
  // The output device is 0 before open(), so 0 is the saved value. That keeps it apart from the
  // camera bit that startMovie() adds and from what stopMovie() writes first.
  void SetUp() override {
    CanonFixture::SetUp();
    ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropEvfOutputDevice, 0), kEdsOk);
    open();
    clearRecords();
  }
};

TEST_F(CanonMovieTest, StartPreparesTheTransferAndRecords) {
  // Values left as if by an earlier shot, so that the resets to 1 and 0 checked below can be seen
  // to happen.
  imagesPerShot = 2;
  downloadDone = 1;
  camera->startMovie();
  EXPECT_EQ(canonWrites(kEdsPropSaveTo), std::vector<EdsUInt32>{kEdsSaveToCamera});
  EXPECT_EQ(canonWrites(kEdsPropRecord), std::vector<EdsUInt32>{kEdsRecordStart});
  EXPECT_TRUE(movieMode);
  EXPECT_EQ(fileto, 1);
  EXPECT_EQ(imagesPerShot, 1);
  EXPECT_EQ(downloadDone, 0);
  EXPECT_EQ(imagesPending, 1);
  EXPECT_EQ(debugText(), "");
}

TEST_F(CanonMovieTest, StartFailuresAreReported) {
  // Both settings fail once. The two messages show that the recording is still attempted after the
  // save target was refused, and movieMode is set even though neither call succeeded.
  EdsSimFailCallFor("EdsSetPropertyData", kEdsPropSaveTo, kEdsErrDeviceBusy, 1);
  EdsSimFailCallFor("EdsSetPropertyData", kEdsPropRecord, kEdsErrDeviceBusy, 1);
  camera->startMovie();
  EXPECT_EQ(debugText(), "can't setup saveto target to CanonCamera\ncan't start movie\n");
  EXPECT_TRUE(movieMode);
}

TEST_F(CanonMovieTest, WithoutLiveViewTheCameraScreenIsAddedAndTheSavedDevicePutBack) {
  camera->startMovie();
  EXPECT_EQ(canonWrites(kEdsPropEvfOutputDevice), std::vector<EdsUInt32>{kEdsEvfOutputCamera});
  clearRecords();
  // Stands for a device with the PC bit on. Stopping clears bit 2, so 3 becomes 1, and then writes
  // back the saved 0.
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropEvfOutputDevice, 3), kEdsOk);
  camera->stopMovie();
  EXPECT_EQ(canonWrites(kEdsPropRecord), std::vector<EdsUInt32>{kEdsRecordStop});
  // Bit 2 cleared, then after 300 ms the device read at start-up (0).
  EXPECT_EQ(canonWrites(kEdsPropEvfOutputDevice), (std::vector<EdsUInt32>{1, 0}));
  EXPECT_EQ(sleeps(), std::vector<DWORD>{300});
}

TEST_F(CanonMovieTest, WithLiveViewTheOutputDeviceIsLeftAlone) {
  camera->startLiveView();
  clearRecords();
  // The flag is set by hand, after the write made by startLiveView() was dropped from the records.
  // With it set, neither start nor stop may touch the device, which also removes the 300 ms wait.
  liveViewOn = 1;
  camera->startMovie();
  camera->stopMovie();
  EXPECT_TRUE(canonWrites(kEdsPropEvfOutputDevice).empty());
  EXPECT_TRUE(sleeps().empty());
}

TEST_F(CanonMovieTest, MovieFileArrivesInTheCurrentDirectory) {
  camera->startMovie();
  camera->stopMovie();
  ASSERT_TRUE(pumpUntil([this] { return camera->isDownloadDone() != 0; }));
  ASSERT_EQ(EdsSimObjectEventCount(), 1);
  EdsSimObjectEventRecord event{};
  EdsSimGetObjectEvent(0, &event);
  const std::string name = event.fileName;
  // A name under four characters would make size() - 4 wrap round to a huge position, and substr
  // would throw.
  ASSERT_GE(name.size(), 4u);
  std::string extension = name.substr(name.size() - 4);
  // std::tolower is undefined for negative values other than EOF, so a plain char is converted to
  // unsigned first.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(extension, ".mov") << name;
  EXPECT_EQ(filesIn(workDir), std::vector<std::string>{name});
  // The camera's copy is gone (see below), so the file is checked for what a movie must be.
  const std::vector<char> bytes = readFile(workDir / name);
  // An assertion, because the next line reads up to byte 8.
  ASSERT_GT(bytes.size(), 1000u);
  // A QuickTime file starts with a four-byte box length followed by the box type, so "ftyp" stands
  // at bytes 4 to 7.
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "ftyp") << "a QuickTime movie";
  EXPECT_STREQ(savedFileNames[0], name.c_str());
  EXPECT_EQ(camera->isDownloadDone(), 1);
  ASSERT_EQ(EdsSimDeletedItemCount(), 1) << "the movie item was passed to ordinal 22";
  char deleted[256] = {};
  EdsSimGetDeletedItem(0, deleted, sizeof deleted);
  EXPECT_STREQ(deleted, name.c_str());
}

TEST_F(CanonMovieTest, AMovieWhoseTransferBreaksOffStaysOnTheCamera) {
  camera->startMovie();
  // Set before the stop, since the movie's transfer starts after it.
  ASSERT_EQ(EdsSimFailNextTransfer(0, 500, kEdsErrTransferFailed), kEdsOk);
  camera->stopMovie();
  ASSERT_TRUE(pumpUntil([this] { return camera->isDownloadDone() != 0; })) << "the failure ends the wait";
  // isDownloadDone() is not 0 after a failure either, so the end of the wait alone does not mean
  // success; downloadDone stays 0 here and is 1 after a complete transfer.
  EXPECT_EQ(downloadDone, 0);
  EXPECT_TRUE(filesIn(workDir).empty()) << "no cut-short movie on the PC";
  EXPECT_EQ(EdsSimDeletedItemCount(), 0);
  EXPECT_EQ(EdsSimCardFileCount(0), 1) << "the camera keeps the only copy";
}

// The window sets the pictures per shot when the quality changes during a recording: the stop
// keeps that for the next shot.
TEST_F(CanonMovieTest, StopKeepsThePicturesPerShotChosenDuringTheRecording) {
  camera->startMovie();
  // startMovie() has set this to 1 for the single movie file. The larger value must not make the
  // running transfer wait for a second file, which the checks on downloadDone and the file count
  // confirm.
  imagesPerShot = 2;
  camera->stopMovie();
  EXPECT_EQ(imagesPerShot, 2);
  ASSERT_TRUE(pumpUntil([this] { return camera->isDownloadDone() != 0; }));
  EXPECT_EQ(downloadDone, 1);
  EXPECT_EQ(filesIn(workDir).size(), 1u) << "the movie alone";
}

// A picture taken while recording ends movie mode for its own download; the movie that follows
// the stop still reaches a file and then leaves the card.
TEST_F(CanonMovieTest, AfterAPictureDuringTheRecordingTheMovieStillLeavesTheCard) {
  camera->startMovie();
  clearRecords();
  camera->captureToFile();
  // Drops the picture's own records, so that the one object event and the one deletion counted
  // below belong to the movie.
  clearRecords();
  camera->stopMovie();
  ASSERT_TRUE(pumpUntil([this] { return camera->isDownloadDone() != 0; }));
  EXPECT_EQ(downloadDone, 1);
  ASSERT_EQ(EdsSimObjectEventCount(), 1);
  EdsSimObjectEventRecord event{};
  EdsSimGetObjectEvent(0, &event);
  EXPECT_STREQ(savedFileNames[0], event.fileName);
  EXPECT_FALSE(readFile(workDir / event.fileName).empty());
  ASSERT_EQ(EdsSimDeletedItemCount(), 1) << "the movie item was passed to ordinal 22";
  char deleted[256] = {};
  EdsSimGetDeletedItem(0, deleted, sizeof deleted);
  EXPECT_STREQ(deleted, event.fileName);
}

TEST_F(CanonMovieTest, PictureCaptureEndsMovieMode) {
  camera->startMovie();
  camera->stopMovie();
  ASSERT_TRUE(pumpUntil([this] { return camera->isDownloadDone() != 0; }));
  // The finished movie was deleted from the card; without clearing, that deletion would be counted
  // against the picture.
  clearRecords();
  camera->captureToFile();
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_FALSE(movieMode);
  EXPECT_EQ(EdsSimDeletedItemCount(), 0) << "pictures stay on the card's side untouched";
}

}  // namespace
