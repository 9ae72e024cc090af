// Canon live view: output device bits, frames with their retries, and the focus point search.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/canon/CanonFixture.h"
#include "canon/CanonState.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {

// Drives the live view calls of CanonCamera against the simulated EDSDK and checks the property
// writes, sleeps, debug text and global state they leave behind. The fixture gives camera 0 a
// known output device before opening it, then drops the records made by opening. Frames go through
// fetch(), which keeps the text printed during the call in printed and leaves liveViewStream for
// the test or TearDown to release. The focus tests load a focus record into the simulator before
// the frame is fetched, because the afFrame globals are filled from that fetch. The auto focus
// tests at the end need no frame.
class CanonLiveViewTest : public CanonFixture {
 protected:
  // The output device has to be set before open(), because opening the camera reads it and keeps
  // it as the value stopLiveView() writes back. clearRecords() comes last so that the tests do not
  // count the commands and writes of the opening itself.
  void SetUp() override {
    CanonFixture::SetUp();
    ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropEvfOutputDevice, kEdsEvfOutputCamera), kEdsOk);
    open();
    clearRecords();
  }

  // A fetched frame leaves its stream open for the caller, so whatever the last fetch left is
  // released here before the base fixture closes down.
  void TearDown() override {
    if (liveViewStream != nullptr) EdsRelease(liveViewStream);
    CanonFixture::TearDown();
  }

  // Fetches one frame the way the window does: the previous frame's stream is released first.
  void fetch() {
    if (liveViewStream != nullptr) EdsRelease(liveViewStream);
    // Cleared so that, if the coming fetch sets no new stream, neither the next fetch nor TearDown
    // releases the old one a second time.
    liveViewStream = nullptr;
    CaptureStdout();
    camera->fetchLiveViewImage();
    printed = GetCapturedStdout();
  }

  static EdsUInt32 outputDevice() {
    EdsUInt32 value = 0;
    EdsSimGetPropertyValue(0, kEdsPropEvfOutputDevice, &value);
    return value;
  }

  std::string printed;
};

TEST_F(CanonLiveViewTest, StartAddsThePCToTheOutputDevice) {
  camera->startLiveView();
  // One combined write is expected: the PC bit is added to the value read from the camera, so the
  // camera's own screen stays on.
  EXPECT_EQ(canonWrites(kEdsPropEvfOutputDevice), std::vector<EdsUInt32>{kEdsEvfOutputCamera | kEdsEvfOutputPC});
  // The write list also records calls that failed, so the device value is read back from the
  // simulator as well.
  EXPECT_EQ(outputDevice(), kEdsEvfOutputCamera | kEdsEvfOutputPC);
}

TEST_F(CanonLiveViewTest, StartWritesNothingWhenTheDeviceCannotBeRead) {
  // The new value is built from the one read. With the read failing there is nothing to add the PC
  // bit to, and writing the PC bit alone would switch off the camera's screen.
  EdsSimFailCallFor("EdsGetPropertyData", kEdsPropEvfOutputDevice, kEdsErrDeviceBusy, 1);
  camera->startLiveView();
  EXPECT_TRUE(canonWrites(kEdsPropEvfOutputDevice).empty());
}

TEST_F(CanonLiveViewTest, StopClearsThePCAndPutsBackTheSavedDevice) {
  // Set after opening, so the current device (7) differs from the saved one (kEdsEvfOutputCamera)
  // and the two writes can be told apart. Clearing the PC bit, 2, from 7 gives 5; the second write
  // is the saved value.
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropEvfOutputDevice, 7), kEdsOk);
  camera->stopLiveView();
  EXPECT_EQ(canonWrites(kEdsPropEvfOutputDevice), (std::vector<EdsUInt32>{5, kEdsEvfOutputCamera}));
  EXPECT_EQ(sleeps(), std::vector<DWORD>{300});
  EXPECT_EQ(outputDevice(), kEdsEvfOutputCamera);
}

TEST_F(CanonLiveViewTest, FrameIsAJpegInTheStream) {
  camera->startLiveView();
  fetch();
  // These two are assertions because the lines below read bytes 0 and 1 of the buffer.
  ASSERT_GT(camera->liveViewSize, 2u);
  ASSERT_NE(camera->liveViewBuffer, nullptr);
  // FF D8 is the start-of-image marker that opens a JPEG file.
  EXPECT_EQ(camera->liveViewBuffer[0], 0xFF);
  EXPECT_EQ(camera->liveViewBuffer[1], 0xD8);
  EXPECT_NE(liveViewStream, nullptr);
  char size[32];
  // The size is printed in hexadecimal, padded to at least four digits and with no line end; an
  // empty frame therefore prints "size 0000".
  std::snprintf(size, sizeof size, "size %04x", camera->liveViewSize);
  EXPECT_EQ(printed, size);
  EXPECT_EQ(EdsSimOpenStreamCount(), 1) << "only the frame's stream stays for the caller";
  EdsRelease(liveViewStream);
  // Cleared after the release by hand, or TearDown would release the same stream again.
  liveViewStream = nullptr;
  EXPECT_EQ(EdsSimOpenStreamCount(), 0);
}

TEST_F(CanonLiveViewTest, TenNotReadyAnswersGiveAnEmptyFrame) {
  camera->startLiveView();
  // An eleventh not-ready answer is left for the next fetch if exactly ten attempts were made.
  ASSERT_EQ(EdsSimSetFramesNotReady(0, 11), kEdsOk);
  fetch();
  // A wait of 250 ms follows each not-ready answer, the tenth included, so giving up takes 2.5
  // seconds in all.
  EXPECT_EQ(sleeps(), std::vector<DWORD>(10, 250));
  EXPECT_EQ(camera->liveViewSize, 0u);
  EXPECT_EQ(printed, "size 0000");
  clearRecords();
  fetch();
  // The one answer left over costs a single wait, and the second attempt brings the frame. Had the
  // first fetch tried an eleventh time, there would be no wait here.
  EXPECT_EQ(sleeps(), std::vector<DWORD>{250});
  EXPECT_GT(camera->liveViewSize, 0u);
}

TEST_F(CanonLiveViewTest, FrameAfterThreeNotReadyAnswers) {
  camera->startLiveView();
  ASSERT_EQ(EdsSimSetFramesNotReady(0, 3), kEdsOk);
  fetch();
  // Three refusals give three waits; the fourth attempt succeeds and adds none.
  EXPECT_EQ(sleeps(), std::vector<DWORD>(3, 250));
  EXPECT_GT(camera->liveViewSize, 0u);
}

TEST_F(CanonLiveViewTest, OtherFailureEndsTheAttempts) {
  camera->startLiveView();
  // The failure is set for one call, so a second attempt would have brought a frame. The empty
  // frame and the missing waits together show that the loop stopped at once.
  EdsSimFailCall("EdsDownloadEvfImage", kEdsErrDeviceBusy, 1);
  fetch();
  EXPECT_TRUE(sleeps().empty());
  EXPECT_EQ(camera->liveViewSize, 0u);
}

TEST_F(CanonLiveViewTest, NoStreamReportsBothReads) {
  // Without a stream the pointer and the length are still asked for, and each failure writes its
  // own message, with no line end between them. The size line is not printed in this case, unlike
  // for an empty frame.
  EdsSimFailCall("EdsCreateMemoryStream", kEdsErrMemoryAllocationFailed, 1);
  fetch();
  EXPECT_EQ(debugText(), "error occured in EdsGetPointererror occured in EdsGetLength");
  EXPECT_EQ(camera->liveViewSize, 0u);
  EXPECT_EQ(camera->liveViewBuffer, nullptr);
  EXPECT_EQ(printed, "");
}

TEST_F(CanonLiveViewTest, CoordinatesAndZoomComeFromTheImage) {
  // From the zoom rectangle the width and height, 1200 and 800, are checked; its position, 100 and
  // 200, is not looked at here.
  ASSERT_EQ(EdsSimSetEvfCoordinates(0, EdsSize{6000, 4000}, EdsRect{100, 200, 1200, 800}), kEdsOk);
  camera->startLiveView();
  fetch();
  EXPECT_EQ(evfCoordWidth, 6000);
  EXPECT_EQ(evfCoordHeight, 4000);
  EXPECT_EQ(evfZoomWidth, 1200);
  EXPECT_EQ(evfZoomHeight, 800);
}

EdsFocusPoint point(EdsUInt32 valid, EdsUInt32 selected, EdsUInt32 state, EdsRect rect) {
  EdsFocusPoint p{};
  p.valid = valid;
  p.selected = selected;
  p.focusState = state;
  p.rect = rect;
  return p;
}

// Records are given as index and value pairs, so a case can fill a far index such as 599 and leave
// the rest zero. pointCount is set apart from them, which lets a case claim fewer or more points
// than it fills.
struct FocusCase {
  const char* name;
  std::vector<std::pair<std::size_t, EdsFocusPoint>> points;  // index and record
  EdsUInt32 pointCount;
  std::int32_t valid;
  EdsRect frame;  // left, top, right - left, bottom - top when valid
};

class CanonFocusPointTest : public CanonLiveViewTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(CanonFocusPointTest, FirstSelectedPointInFocusIsTheFrame) {
  static EdsFocusInfo info;
  // The record is static and outlives a case, so it is cleared first; otherwise points of an
  // earlier case could be found in a later one.
  info = EdsFocusInfo{};
  info.pointCount = GetParam().pointCount;
  for (const auto& [index, record] : GetParam().points) info.points[index] = record;
  ASSERT_EQ(EdsSimSetFocusInfo(0, &info), kEdsOk);
  // Start values that the fetch has to replace: with afFrameValid at 1, a case that finds nothing
  // must actively set it to 0, and edges still at -7 would show that nothing was stored.
  afFrameLeft = afFrameRight = afFrameTop = afFrameBottom = -7;
  afFrameValid = 1;
  camera->startLiveView();
  fetch();
  EXPECT_EQ(afFrameValid, GetParam().valid);
  // Without a valid frame the edges have no expected value and are not compared.
  if (GetParam().valid) {
    const EdsRect& frame = GetParam().frame;
    EXPECT_EQ(afFrameLeft, frame.x);
    EXPECT_EQ(afFrameTop, frame.y);
    // The globals hold edges, not sizes: for {2710, 1810, 600, 400} the right edge is 3310 and the
    // bottom edge 2210.
    EXPECT_EQ(afFrameRight, frame.x + frame.width);
    EXPECT_EQ(afFrameBottom, frame.y + frame.height);
  }
}

// A point counts when it is valid, selected and in state 1 or 0x10; state 2 does not count. The
// search covers indexes below pointCount, so with a count of 3 the point at index 3 is missed. A
// count of 100000 must be limited to the array, yet still reach index 599.
INSTANTIATE_TEST_SUITE_P(
    Points, CanonFocusPointTest,
    ::testing::Values(
        FocusCase{"OnlySecondInFocus",
                  {{0, point(1, 1, 2, {10, 10, 5, 5})}, {1, point(1, 1, 0x10, {2710, 1810, 600, 400})}},
                  2, 1, {2710, 1810, 600, 400}},
        FocusCase{"StateOneCounts", {{0, point(1, 1, 1, {1, 2, 3, 4})}}, 1, 1, {1, 2, 3, 4}},
        FocusCase{"FirstOfTwoWins",
                  {{0, point(1, 1, 1, {1, 2, 3, 4})}, {1, point(1, 1, 0x10, {50, 60, 70, 80})}}, 2, 1, {1, 2, 3, 4}},
        FocusCase{"NoneInFocus", {{0, point(1, 1, 2, {1, 2, 3, 4})}, {1, point(1, 1, 2, {5, 6, 7, 8})}}, 2, 0, {}},
        FocusCase{"NotSelected", {{0, point(1, 0, 1, {1, 2, 3, 4})}}, 1, 0, {}},
        FocusCase{"NotValid", {{0, point(0, 1, 1, {1, 2, 3, 4})}}, 1, 0, {}},
        FocusCase{"BeyondTheCount", {{3, point(1, 1, 1, {1, 2, 3, 4})}}, 3, 0, {}},
        FocusCase{"CountBeyondTheRecord", {{599, point(1, 1, 1, {9, 8, 7, 6})}}, 100000, 1, {9, 8, 7, 6}}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

// Found by fuzzing: the far edges overflowed (undefined behaviour, caught by the sanitizer build).
TEST_F(CanonLiveViewTest, FocusRectanglePastTheRangeWrapsItsFarEdges) {
  static EdsFocusInfo info;
  info = EdsFocusInfo{};
  info.pointCount = 1;
  // Right edge: 0x7FFFFFF0 + 0x100 is 0x800000F0, which as a signed value is -2147483408. Bottom
  // edge: INT32_MIN + 5 - 10 lies five below the range and comes round to INT32_MAX - 4. The near
  // edges are stored unchanged.
  info.points[0] = point(1, 1, 1, {0x7FFFFFF0, INT32_MIN + 5, 0x100, -10});
  ASSERT_EQ(EdsSimSetFocusInfo(0, &info), kEdsOk);
  camera->startLiveView();
  fetch();
  EXPECT_EQ(afFrameValid, 1);
  EXPECT_EQ(afFrameLeft, 0x7FFFFFF0);
  EXPECT_EQ(afFrameRight, static_cast<std::int32_t>(0x800000F0u));
  EXPECT_EQ(afFrameTop, INT32_MIN + 5);
  EXPECT_EQ(afFrameBottom, INT32_MAX - 4);
}

TEST_F(CanonLiveViewTest, AutoFocusRunsOneCycle) {
  // One cycle is the on command, a wait of 500 ms and the off command.
  camera->autoFocus();
  const std::vector<EdsSimCommandRecord> sent = canonCommands();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].command, kEdsCmdDoEvfAf);
  EXPECT_EQ(sent[0].param, kEdsEvfAfOn);
  EXPECT_EQ(sent[1].command, kEdsCmdDoEvfAf);
  EXPECT_EQ(sent[1].param, kEdsEvfAfOff);
  EXPECT_EQ(sleeps(), std::vector<DWORD>{500});
  EXPECT_EQ(debugText(), "");
}

TEST_F(CanonLiveViewTest, AutoFocusFailuresAreReported) {
  // Two failures cover both the on and the off command. The off command is still sent, after the
  // same wait, when switching on has failed.
  EdsSimFailCallFor("EdsSendCommand", kEdsCmdDoEvfAf, kEdsErrDeviceBusy, 2);
  camera->autoFocus();
  EXPECT_EQ(debugText(), "auto focus on failed\nauto focus off failed\n");
  EXPECT_EQ(sleeps(), std::vector<DWORD>{500});
}

}  // namespace
