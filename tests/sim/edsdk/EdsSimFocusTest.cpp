// Focus information: a grid of valid points with one selected; a focusing cycle brings the
// selected point into focus after the focusing time, and focus holds for a while after it.
#include <cstring>
#include <set>

#include "tests/sim/edsdk/EdsTestSupport.h"

namespace edsdk_test {
namespace {

// Reads the focus record of a simulated camera while a manual clock stands in for real time. The
// fixture fixes the focusing time at 300,000 microseconds and the hold at 3,000,000, so a test can
// step to either side of a limit with EdsSimAdvanceClock. Each call of focusInfo fetches a new
// record, and selectedPoint then finds the chosen point in it. A record taken before the clock
// moved does not change.
class FocusTest : public EdsTest {
 protected:
  void SetUp() override {
    EdsTest::SetUp();
    EdsSimUseManualClock(10'000'000);
    EdsSimTiming timing{};
    // Read first so that the timings not set here keep their values.
    ASSERT_EQ(EdsSimGetTiming(&timing), kEdsOk);
    timing.autoFocusMicros = 300'000;
    timing.focusHoldMicros = 3'000'000;
    ASSERT_EQ(EdsSimSetTiming(&timing), kEdsOk);
    camera = openCamera();
  }

  EdsFocusInfo focusInfo() {
    EdsFocusInfo info{};
    EXPECT_EQ(EdsGetPropertyData(camera, kEdsPropFocusInfo, 0, sizeof info, &info), kEdsOk);
    return info;
  }

  // The selected point, or -1; fails the test when more than one is selected.
  static int selectedPoint(const EdsFocusInfo& info) {
    int selected = -1;
    // The limit of 600 keeps the loop inside the array even if the reported count is wrong.
    for (EdsUInt32 index = 0; index < info.pointCount && index < 600; ++index) {
      if (info.points[index].selected == 1) {
        EXPECT_EQ(selected, -1);
        selected = static_cast<int>(index);
      }
    }
    return selected;
  }

  EdsCameraRef camera = nullptr;
};

TEST_F(FocusTest, PointsAreValidInsideTheFrameWithOneSelectedAndNoneInFocus) {
  const EdsFocusInfo info = focusInfo();
  ASSERT_GT(info.pointCount, 1u);
  ASSERT_LE(info.pointCount, 600u);
  for (EdsUInt32 index = 0; index < info.pointCount; ++index) {
    const EdsFocusPoint& point = info.points[index];
    EXPECT_EQ(point.valid, 1u);
    EXPECT_EQ(point.focusState, 0u);
    EXPECT_GE(point.rect.x, 0);
    // The rectangles are in the coordinates of the full 6000 x 4000 frame.
    EXPECT_LE(point.rect.x + point.rect.width, 6000);
    EXPECT_LE(point.rect.y + point.rect.height, 4000);
  }
  EXPECT_GE(selectedPoint(info), 0);
}

TEST_F(FocusTest, AFocusingCycleBringsTheSelectedPointIntoFocusForAWhile) {
  ASSERT_EQ(EdsSendCommand(camera, kEdsCmdDoEvfAf, kEdsEvfAfOn), kEdsOk);
  EXPECT_EQ(focusInfo().points[selectedPoint(focusInfo())].focusState, 0u);  // still focusing
  // 500,000 is past the focusing time of 300,000, so the cycle is complete when it is switched
  // off.
  EdsSimAdvanceClock(500'000);
  ASSERT_EQ(EdsSendCommand(camera, kEdsCmdDoEvfAf, kEdsEvfAfOff), kEdsOk);
  EdsFocusInfo info = focusInfo();
  EXPECT_EQ(info.points[selectedPoint(info)].focusState, 1u);
  // The hold counts from switching off at 500,000, so focus ends at 3,500,000. This step reaches
  // 3,400,000, still in focus; the next reaches 3,600,000, past the end.
  EdsSimAdvanceClock(2'900'000);
  info = focusInfo();
  EXPECT_EQ(info.points[selectedPoint(info)].focusState, 1u);
  EdsSimAdvanceClock(200'000);
  info = focusInfo();
  for (EdsUInt32 index = 0; index < info.pointCount; ++index) EXPECT_EQ(info.points[index].focusState, 0u);
}

TEST_F(FocusTest, ACycleCutShortGainsNoFocus) {
  ASSERT_EQ(EdsSendCommand(camera, kEdsCmdDoEvfAf, kEdsEvfAfOn), kEdsOk);
  // Only a third of the focusing time. The longer advance after switching off shows that the
  // stopped cycle does not finish by itself.
  EdsSimAdvanceClock(100'000);
  ASSERT_EQ(EdsSendCommand(camera, kEdsCmdDoEvfAf, kEdsEvfAfOff), kEdsOk);
  EdsSimAdvanceClock(500'000);
  const EdsFocusInfo info = focusInfo();
  EXPECT_EQ(info.points[selectedPoint(info)].focusState, 0u);
}

TEST_F(FocusTest, InFaceTrackingTheSelectedPointFollowsTheSubject) {
  const EdsUInt32 tracking = 2;
  ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropEvfAFMode, 0, 4, &tracking), kEdsOk);
  std::set<int> selected;
  // Covers 8 seconds in half-second steps; the set keeps distinct points, so at least three
  // different ones must have been selected.
  for (int step = 0; step < 16; ++step) {
    selected.insert(selectedPoint(focusInfo()));
    EdsSimAdvanceClock(500'000);
  }
  EXPECT_GT(selected.size(), 2u);

  const EdsUInt32 onePoint = 1;
  ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropEvfAFMode, 0, 4, &onePoint), kEdsOk);
  const int centre = selectedPoint(focusInfo());
  // With the other mode set, the same passing of time must leave the selection where it is.
  EdsSimAdvanceClock(1'700'000);
  EXPECT_EQ(selectedPoint(focusInfo()), centre);
}

TEST_F(FocusTest, TestsCanSetTheRecordExactly) {
  EdsFocusInfo wanted{};
  wanted.pointCount = 2;
  wanted.points[1] = {1, 1, 0x10, {2710, 1810, 600, 400}, 0};
  ASSERT_EQ(EdsSimSetFocusInfo(0, &wanted), kEdsOk);
  const EdsFocusInfo info = focusInfo();
  // Compares the whole record, including the points beyond the count, which `wanted` holds as
  // zeros.
  EXPECT_EQ(std::memcmp(&info, &wanted, sizeof info), 0);
  // Null drops the record set above and brings back the simulator's own grid, which has more than
  // two points.
  ASSERT_EQ(EdsSimSetFocusInfo(0, nullptr), kEdsOk);
  EXPECT_GT(focusInfo().pointCount, 2u);
}

}  // namespace
}  // namespace edsdk_test
