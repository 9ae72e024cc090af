// Canon captures and the downloads their object events start.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "backend/canon/CanonFixture.h"
#include "canon/CanonState.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {

// Tests that set this quality also set imagesPerShot to 2, since the window that would normally do
// so is not running.
constexpr EdsUInt32 kRawPlusJpeg = 0x00640013;

// Runs captures against the simulated camera and uses the simulator's own event records and card
// files as the expected result.
class CanonCaptureTest : public CanonFixture {
 protected:
  void SetUp() override {
    CanonFixture::SetUp();
    openForJpegShots();
  }

  // Events are indexed in the order they were raised since the records were last cleared. An index
  // past the end gives an empty name, which the tests can check for instead of reading outside the
  // vector.
  static std::string eventFileName(std::size_t index) {
    const std::vector<EdsSimObjectEventRecord> events = canonObjectEvents();
    return index < events.size() ? events[index].fileName : std::string();
  }
};

TEST_F(CanonCaptureTest, ToMemoryDeliversTheCameraFileAndWritesNoFile) {
  CaptureStdout();
  camera->captureToMemory();
  const std::string printed = GetCapturedStdout();
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_EQ(fileto, 0);
  EXPECT_EQ(downloadDone, 1);
  const std::vector<char> expected = cardFile(eventFileName(0).c_str());
  ASSERT_FALSE(expected.empty());
  // The sizes must agree before memcmp runs, so this is an ASSERT: on a mismatch the test stops
  // and does not read past the shorter buffer.
  ASSERT_EQ(deliveredSize, static_cast<std::int32_t>(expected.size()));
  EXPECT_EQ(std::memcmp(deliveredPicture, expected.data(), expected.size()), 0);
  EXPECT_TRUE(filesIn(workDir).empty());
  char size[32];
  // The first size is printed in hexadecimal with at least four digits, the later one in decimal.
  // A file of 5000 bytes gives "size 1388" here and " size 5000" further down.
  std::snprintf(size, sizeof size, "size %04zx", expected.size());
  // rfind with position 0 can match only at the very start, so this checks what the output begins
  // with.
  EXPECT_EQ(printed.rfind(size, 0), 0u) << printed;
  EXPECT_NE(printed.find("buffer address :"), std::string::npos) << printed;
  EXPECT_NE(printed.find(" size " + std::to_string(expected.size()) + "\n"), std::string::npos) << printed;
}

TEST_F(CanonCaptureTest, ToFileWritesTheCameraFileInTheCurrentDirectory) {
  camera->captureToFile();
  ASSERT_EQ(camera->captureSucceeded, 1);
  const std::string name = eventFileName(0);
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(filesIn(workDir), std::vector<std::string>{name});
  EXPECT_EQ(readFile(workDir / name), cardFile(name.c_str()));
  EXPECT_STREQ(fname, name.c_str());
  EXPECT_STREQ(savedFileNames[0], name.c_str());
  // A single file takes the pending count from 1 to 0 and is stored in row 0, leaving row 1 empty.
  EXPECT_STREQ(savedFileNames[1], "");
  // The simulator may announce the file by either of two events, and the debug text differs
  // accordingly: a transfer request is logged as 0208 with an extra line, the other event as 0204
  // without it.
  const bool transferRequest = canonObjectEvents()[0].event == kEdsObjectEventDirItemRequestTransfer;
  const std::string expected = std::string(transferRequest ? "handle object event : 0208\n" : "handle object event : 0204\n") +
                               "handle object event called\n" + (transferRequest ? "diritem transfer raised\n" : "") +
                               "downloadImage called\nfilename is [" + name + "]->[" + name +
                               "]\ndownloadImage completed\n";
  EXPECT_EQ(debugText(), expected);
  EXPECT_EQ(EdsSimOpenStreamCount(), 0) << "the file stream is released, closing the file";
}

TEST_F(CanonCaptureTest, ToFileKeepsAFileOfTheSameNameAndTakesANumberedVariant) {
  ASSERT_EQ(EdsSimQueueFileName(0, "SAME.JPG"), kEdsOk);
  // These 1,048,576 bytes are on disk before the capture starts, because the temporary ofstream
  // below closes at the end of its statement.
  const std::string older(1 << 20, 'x');  // longer than the new picture
  { std::ofstream("SAME.JPG", std::ios::binary) << older; }
  camera->captureToFile();
  ASSERT_EQ(camera->captureSucceeded, 1);
  // The card still knows the picture as SAME.JPG. Only the copy on the PC gets the number, placed
  // before the extension, and savedFileNames holds that PC name.
  EXPECT_EQ(readFile(workDir / "SAME-2.JPG"), cardFile("SAME.JPG"));
  EXPECT_EQ(readFile(workDir / "SAME.JPG"), std::vector<char>(older.begin(), older.end()));
  EXPECT_STREQ(savedFileNames[0], "SAME-2.JPG");
}

TEST_F(CanonCaptureTest, RawPlusJpegWaitsForBothFilesAndFillsRowOneFirst) {
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropImageQuality, kRawPlusJpeg), kEdsOk);
  imagesPerShot = 2;
  camera->captureToFile();
  ASSERT_EQ(camera->captureSucceeded, 1);
  const std::string first = eventFileName(0);
  const std::string second = eventFileName(1);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  // The row is the pending count after it has been lowered: it starts at 2, so the first file goes
  // to row 1 and the second to row 0.
  EXPECT_STREQ(savedFileNames[1], first.c_str());
  EXPECT_STREQ(savedFileNames[0], second.c_str());
  EXPECT_EQ(readFile(workDir / first), cardFile(first.c_str()));
  EXPECT_EQ(readFile(workDir / second), cardFile(second.c_str()));
  EXPECT_EQ(imagesPending, 0);
}

TEST_F(CanonCaptureTest, RawPlusJpegToMemoryDeliversTheSecondFile) {
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropImageQuality, kRawPlusJpeg), kEdsOk);
  imagesPerShot = 2;
  camera->captureToMemory();
  ASSERT_EQ(camera->captureSucceeded, 1);
  // Index 1 is the second file of the shot. Both pass through memory, but the globals can describe
  // only one picture, and the last one stays.
  const std::vector<char> expected = cardFile(eventFileName(1).c_str());
  ASSERT_EQ(deliveredSize, static_cast<std::int32_t>(expected.size()));
  EXPECT_EQ(std::memcmp(deliveredPicture, expected.data(), expected.size()), 0);
  EXPECT_EQ(EdsSimOpenStreamCount(), 1) << "the first file's stream is released when the second replaces it";
}

TEST_F(CanonCaptureTest, NextMemoryCaptureReleasesThePreviousPicture) {
  camera->captureToMemory();
  ASSERT_EQ(camera->captureSucceeded, 1);
  // This stream holds the bytes deliveredPicture points to, so it has to stay open after the
  // capture returns.
  EXPECT_EQ(EdsSimOpenStreamCount(), 1);
  camera->captureToMemory();
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_EQ(EdsSimOpenStreamCount(), 1);
  // The records were not cleared between the shots, so the second shot's file is at index 1.
  const std::vector<char> expected = cardFile(eventFileName(1).c_str());
  ASSERT_EQ(deliveredSize, static_cast<std::int32_t>(expected.size()));
  EXPECT_EQ(std::memcmp(deliveredPicture, expected.data(), expected.size()), 0);
}

TEST_F(CanonCaptureTest, SettingsAreSentBeforeTheCommand) {
  camera->captureToFile();
  EXPECT_EQ(canonWrites(kEdsPropSaveTo), std::vector<EdsUInt32>{kEdsSaveToHost});
  // One capture to a file sets the capacity twice, before and after the save target; the messages
  // in SettingFailuresAreReportedAndTheCaptureGoesOn show that order.
  EXPECT_EQ(EdsSimCapacityCount(), 2);
  const std::vector<EdsSimCommandRecord> sent = canonCommands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].command, kEdsCmdTakePicture);
  EXPECT_EQ(sent[0].param, 0);
  EXPECT_FALSE(movieMode);
}

// Pairs a capture method with the message it logs on refusal, as the two methods word it
// differently.
struct RefusedCase {
  const char* name;
  void (CanonCamera::*capture)();
  const char* message;
};

class CanonRefusedCaptureTest : public CanonCaptureTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CanonRefusedCaptureTest, EndsAtOnceWithoutSuccess) {
  EdsSimFailCallFor("EdsSendCommand", kEdsCmdTakePicture, kEdsErrTakePictureRefused, 1);
  // Starts at 1, so the 0 expected below can only come from the capture itself.
  camera->captureSucceeded = 1;
  bool pumped = false;
  // Serves as a probe: waiting for a download dispatches messages, so this lambda would run if the
  // capture entered its wait.
  win32::postToUiThread([&pumped] { pumped = true; });
  (*camera.*GetParam().capture)();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_FALSE(pumped) << "no message was dispatched: the capture did not wait";
  EXPECT_NE(debugText().find(GetParam().message), std::string::npos) << debugText();
}

INSTANTIATE_TEST_SUITE_P(
    Captures, CanonRefusedCaptureTest,
    ::testing::Values(RefusedCase{"ToMemory", &CanonCamera::captureToMemory, "can't takepicture\n"},
                      RefusedCase{"ToFile", &CanonCamera::captureToFile, "takepicture err code:8d01"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(CanonCaptureTest, SettingFailuresAreReportedAndTheCaptureGoesOn) {
  EdsSimFailCall("EdsSetCapacity", kEdsErrDeviceBusy, kEdsSimAlways);
  EdsSimFailCallFor("EdsSetPropertyData", kEdsPropSaveTo, kEdsErrDeviceBusy, kEdsSimAlways);
  CaptureStdout();
  camera->captureToMemory();
  EXPECT_EQ(GetCapturedStdout().rfind("can't setup saveto target to host\n", 0), 0u);
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_NE(debugText().find("can't setup host capacity \n"), std::string::npos);
  // Empties the debug text of the memory capture, so that the start-of-text check below sees only
  // the file capture.
  clearRecords();
  camera->captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  const std::string debug = debugText();
  EXPECT_EQ(debug.rfind("set size of host error\ncan't setup saveto target to host\nset size of host error\n", 0), 0u)
      << debug;
}

TEST_F(CanonCaptureTest, MoreFilesThanExpectedStayWithinTheNameRows) {
  // The wait only ends at the limit: long enough for the file to arrive on a loaded machine.
  CanonCamera::captureWaitLimitMs = 2000;
  imagesPerShot = 0;  // no quality was ever selected
  camera->captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  // The count goes from 0 to -1 and so never arrives at 0, which is what marks a shot as complete.
  // The wait runs out, and since -1 is no valid row, neither name is written.
  EXPECT_EQ(imagesPending, -1);
  EXPECT_STREQ(savedFileNames[0], "");
  EXPECT_STREQ(savedFileNames[1], "");
}

TEST_F(CanonCaptureTest, QuitMessageEndsTheWait) {
  // With the events suppressed no file will arrive, and the next line restores the full limit, so
  // an early end of the wait must come from the quit message.
  ASSERT_EQ(EdsSimSuppressNextCaptureEvents(0), kEdsOk);
  CanonCamera::captureWaitLimitMs = CanonCamera::kCaptureWaitLimitMs;
  PostQuitMessage(0);
  camera->captureToFile();
  // After a quit, captureSucceeded is 1 although nothing was downloaded. Only downloadDone tells
  // whether a file arrived.
  EXPECT_EQ(downloadDone, 0);
  // As the quit ends it, the wait counts as finished.
  EXPECT_EQ(camera->captureSucceeded, 1);
}

TEST_F(CanonCaptureTest, SlowButMovingDownloadsAreNotCutOff) {
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropImageQuality, kRawPlusJpeg), kEdsOk);
  imagesPerShot = 2;
  EdsSimTiming timing{};
  // Reads the current timing first, so that only the transfer speed changes and the other values
  // are kept.
  ASSERT_EQ(EdsSimGetTiming(&timing), kEdsOk);
  constexpr std::uint64_t kBytesPerSecond = 30000;
  timing.transferBytesPerSecond = kBytesPerSecond;
  ASSERT_EQ(EdsSimSetTiming(&timing), kEdsOk);
  // Well above the gaps between progress reports on a loaded machine, well below a file's time.
  CanonCamera::captureWaitLimitMs = 150;
  camera->captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string name = eventFileName(i);
    // At 30000 bytes per second, 150 ms is enough for 4500 bytes. A larger file that still arrives
    // whole shows that the limit runs from the last sign of progress, not from the start of the
    // capture.
    EXPECT_GT(readFile(workDir / name).size(), kBytesPerSecond * CanonCamera::captureWaitLimitMs / 1000)
        << "each file takes longer than the limit";
    EXPECT_EQ(readFile(workDir / name), cardFile(name.c_str()));
  }
}

// Failures the library reports end the wait at once: the limit here is far longer than the test.
TEST_F(CanonCaptureTest, AFailureTheLibraryReportsEndsTheWaitAtOnce) {
  struct Case {
    const char* trouble;
    std::function<void()> arrange;
  };
  // Each row arranges one failure for the next capture, at a different stage of the transfer.
  const Case cases[] = {
      {"transfer broken off", [] { EdsSimFailNextTransfer(0, 1000, kEdsErrTransferFailed); }},
      {"file deleted before its event", [] { EdsSimDeleteNextCaptureFiles(0); }},
      {"download refused", [] { EdsSimFailCall("EdsDownload", kEdsErrDeviceBusy, 1); }},
  };
  CanonCamera::captureWaitLimitMs = CanonCamera::kCaptureWaitLimitMs;
  for (const Case& row : cases) {
    clearRecords();
    row.arrange();
    const auto started = std::chrono::steady_clock::now();
    camera->captureToFile();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << row.trouble;
    EXPECT_EQ(camera->captureSucceeded, 0) << row.trouble;
    // A transfer broken off midway must leave no partial file behind.
    EXPECT_TRUE(filesIn(workDir).empty()) << row.trouble;
  }
  // Nothing of those shots is owed: the next capture is whole and its own.
  camera->captureToFile();
  ASSERT_EQ(camera->captureSucceeded, 1);
  // Exactly one file, carrying the name in row 0, shows that no late file from the failed shots
  // was taken for this one.
  EXPECT_EQ(filesIn(workDir), std::vector<std::string>{savedFileNames[0]});
}

TEST_F(CanonCaptureTest, ProgressReachesOneHundred) {
  std::vector<int> shown;
  setTransferProgressDisplay([&shown](int value) { shown.push_back(value); });
  camera->captureToFile();
  // An ASSERT, because back() on an empty vector is undefined.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 100);
  // Compares neighbours from the second value on. Repeats are allowed, so 40, 40, 100 passes,
  // while 60, 40, 100 fails.
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1], shown[i]);
}

}  // namespace
