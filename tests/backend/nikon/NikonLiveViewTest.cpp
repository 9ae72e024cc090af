// Switching the camera's live view and fetching its images with the focus frame.
#include <cstdlib>
#include <string>

#include "backend/nikon/NikonTestSupport.h"
#include "nikon/MaidCommands.h"
#include "nikon/ModuleFile.h"
#include "nikon/RecordCommands.h"
#include "shared/TransferState.h"

namespace nikontest {
namespace {

using ::testing::HasSubstr;

// Switches the simulated camera's live view on, fetches images and checks what each fetch leaves
// behind. The fetched block is held in nikonLiveViewData, while liveViewBuffer points into it at
// the start of the picture and liveViewSize gives the picture's length. The header in front of the
// picture supplies evfZoomWidth, evfZoomHeight and afFrameValid. The caller releases the previous
// block before the next fetch, so after a failed one liveViewBuffer may be compared but not read.
class LiveViewTest : public OpenedCameraTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenedCameraTest::SetUp());
    camera->startLiveView();
    clearDebug();
  }

  // Fetches as the window does: the previous image released first.
  std::string fetch() {
    std::free(nikonLiveViewData);
    // Cleared after the release so that the block is not freed twice, and so that a test can tell
    // whether a new image arrived.
    nikonLiveViewData = nullptr;
    afFrameValid = 0;
    return captureStdout([this] { camera->fetchLiveViewImage(); });
  }

  static MaidSimLiveViewHeader header(std::uint16_t areaWidth, std::uint16_t widthNumerator,
                                      std::uint16_t widthDenominator, std::int32_t focusState = -1) {
    // The order is width numerator, height numerator, width denominator, height denominator, area
    // width, area height, focus state. The height side is fixed at 100 x 360 / 4000.
    return MaidSimLiveViewHeader{widthNumerator, 360, widthDenominator, 4000, areaWidth, 100, focusState};
  }
};

TEST_F(LiveViewTest, SwitchingOnAndOff) {
  EXPECT_EQ(sim.GetValue(capLiveView), 1);
  camera->stopLiveView();
  EXPECT_EQ(sim.GetValue(capLiveView), 0);
  EXPECT_EQ(debugText(), "LiveViewOff!\n");
  camera->startLiveView();
  EXPECT_THAT(debugText(), HasSubstr("LiveViewOn!\n"));
}

TEST_F(LiveViewTest, ACameraWithoutLiveViewSaysSo) {
  sim.RemoveCapability(objectSource, capLiveView);
  sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0);
  pollModule();
  // Polling may have printed something; the comparison below is with the whole debug text.
  clearDebug();
  camera->startLiveView();
  EXPECT_EQ(debugText(), "getcapinfo failed\n");
}

TEST_F(LiveViewTest, ALiveViewThatCannotBeSetSaysSo) {
  // The entry stays in the table and only loses its set operation, so the message differs from the
  // one for a missing capability.
  sim.DropCapabilityOperations(objectSource, capLiveView, opSet);
  sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0);
  pollModule();
  clearDebug();
  camera->startLiveView();
  camera->stopLiveView();
  EXPECT_EQ(debugText(), "error in liveviewon\nerror in liveviewOff\n");
}

TEST_F(LiveViewTest, TypeSixtyNineSkipsItsHeader) {
  const std::string out = fetch();
  ASSERT_NE(nikonLiveViewData, nullptr);
  // The picture starts 384 bytes into the block, but the block's own start must be kept, as that
  // is the address to free.
  EXPECT_EQ(camera->liveViewBuffer, nikonLiveViewData + 384);
  ASSERT_GT(camera->liveViewSize, 2);
  // 0xFF 0xD8 is the marker every JPEG starts with, so the skip ended exactly at the picture.
  EXPECT_EQ(camera->liveViewBuffer[0], 0xFF);
  EXPECT_EQ(camera->liveViewBuffer[1], 0xD8);
  const MaidCapInfo* entry = findCapability(camera->sourceRecord, capLiveViewImage);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(out, "[" + std::string(entry->description) + "]\n");
}

TEST_F(LiveViewTest, ATableChangeDuringTheFetchIsHarmless) {
  // The printed description comes from the source's capability table, which this event replaces
  // while the fetch is under way.
  sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0);
  const std::string out = fetch();
  ASSERT_NE(nikonLiveViewData, nullptr);
  EXPECT_THAT(out, HasSubstr("]\n"));
}

TEST_F(LiveViewTest, OtherTypesTakeTheWholeImage) {
  sim.SetCameraType(70);
  // The program decides by its own cameratype, so it has to agree with the type set in the
  // simulator.
  cameratype = 70;
  sim.SetLiveViewImageSize(5000);
  fetch();
  ASSERT_NE(nikonLiveViewData, nullptr);
  EXPECT_EQ(camera->liveViewBuffer, nikonLiveViewData);
  EXPECT_EQ(camera->liveViewSize, 5000);
}

TEST_F(LiveViewTest, TheLengthIsTheImageLessTheSkip) {
  sim.SetLiveViewImageSize(5000);
  fetch();
  // The size counts from liveViewBuffer, not from the start of the block: 4616 bytes here.
  EXPECT_EQ(camera->liveViewSize, 5000 - 384);
}

TEST_F(LiveViewTest, TheFocusFrameSizeComesFromTheHeader) {
  const MaidSimLiveViewHeader values = header(100, 640, 6000);
  sim.SetLiveViewHeader(&values);
  fetch();
  // 100 x 640 / 6000 is 10.67, and the integer division drops the fraction.
  EXPECT_EQ(evfZoomWidth, 10);
  EXPECT_EQ(evfZoomHeight, 9);  // 100 x 360 / 4000
}

TEST_F(LiveViewTest, TheProductIsFormedInThirtyTwoBits) {
  const MaidSimLiveViewHeader values = header(60000, 60000, 7);
  sim.SetLiveViewHeader(&values);
  fetch();
  // 60000 x 60000 is 3600000000, too large for a signed 32-bit integer but not for an unsigned
  // one. Two 16-bit factors would be multiplied as signed int, so one must be made unsigned first;
  // the result is 514285714.
  EXPECT_EQ(evfZoomWidth, static_cast<std::int32_t>(3600000000u / 7u));
}

// The first number is the focus state put into the header, the second the afFrameValid expected
// after the fetch.
class FocusStateTest : public LiveViewTest, public ::testing::WithParamInterface<std::pair<std::int32_t, std::int32_t>> {};

TEST_P(FocusStateTest, OnlyStateTwoIsInFocus) {
  const MaidSimLiveViewHeader values = header(100, 640, 6000, GetParam().first);
  sim.SetLiveViewHeader(&values);
  afFrameValid = 7;
  fetch();
  EXPECT_EQ(afFrameValid, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(States, FocusStateTest,
                         ::testing::Values(std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 0}));

// Fetches that fail keep everything of the previous image and leave the released data alone.
class FailedFetchTest : public LiveViewTest {
 protected:
  void SetUp() override {
    LiveViewTest::SetUp();
    const MaidSimLiveViewHeader values = header(100, 640, 6000, 2);
    sim.SetLiveViewHeader(&values);
    // One good fetch first, so that there are values to keep; its header gives the width of 10
    // that is checked later.
    fetch();
    // Only the address is remembered, since the next fetch releases the block it points into.
    previousBuffer = camera->liveViewBuffer;
    previousSize = camera->liveViewSize;
    clearDebug();
  }

  void expectPreviousValuesKept() {
    // Compared as a whole, so each test must clear other output before its failing fetch.
    EXPECT_EQ(debugText(), "can't download live view data");
    EXPECT_EQ(nikonLiveViewData, nullptr) << "the window released the previous image; no new one";
    EXPECT_EQ(camera->liveViewBuffer, previousBuffer);
    EXPECT_EQ(camera->liveViewSize, previousSize);
    EXPECT_EQ(evfZoomWidth, 10);
  }

  std::uint8_t* previousBuffer = nullptr;
  std::int32_t previousSize = 0;
};

TEST_F(FailedFetchTest, ARefusedReadKeepsThePreviousValues) {
  sim.FailCommand(commandGetArray, capLiveViewImage, resultDeviceBusy, 1);
  fetch();
  expectPreviousValuesKept();
}

TEST_F(FailedFetchTest, AnImageShorterThanItsHeaderIsAFailedFetch) {
  // 200 bytes cannot hold the 384 that are skipped; the length would become negative.
  sim.SetLiveViewImageSize(200);
  fetch();
  expectPreviousValuesKept();
}

TEST_F(FailedFetchTest, AZeroDenominatorIsAFailedFetch) {
  // The header is checked before any value is taken from it, so the earlier width survives as
  // well.
  const MaidSimLiveViewHeader values = header(100, 640, 0);
  sim.SetLiveViewHeader(&values);
  fetch();
  expectPreviousValuesKept();
}

TEST_F(FailedFetchTest, WithLiveViewOffThereIsNoImage) {
  camera->stopLiveView();
  clearDebug();
  fetch();
  expectPreviousValuesKept();
}

// A module whose image read reports a longer image than its size read did.
MaidEntryPointProc moduleEntryPoint = nullptr;
// Forwards each call to the real entry point and afterwards enlarges the element count, but only
// for array reads of the live view image. The size read before it stays truthful, so the buffer is
// too small for the reported length.
std::int32_t MAIDAPI reportLongerImage(MaidObject* object, std::uint32_t command, std::uint32_t param,
                                       std::uint32_t dataType, MaidParam data, MaidCompletionProc completion,
                                       MaidRef reference) {
  const std::int32_t result = moduleEntryPoint(object, command, param, dataType, data, completion, reference);
  if (command == commandGetArray && param == capLiveViewImage) reinterpret_cast<MaidArray*>(data)->elements += 4096;
  return result;
}

// Found by fuzzing: the longer length was taken, past the end of the buffer the image was read into.
TEST_F(FailedFetchTest, AnImageLongerThanItsBufferIsAFailedFetch) {
  // Completes the read inside its call, so that the array is already filled in when
  // reportLongerImage changes the count.
  sim.SetCompletion(commandGetArray, capLiveViewImage, maidsimCompleteInCall, 0);
  moduleEntryPoint = maidEntryPoint;
  maidEntryPoint = &reportLongerImage;
  fetch();
  // Put back before the checks, because later calls to the module, such as those that close the
  // camera, go through the same pointer.
  maidEntryPoint = moduleEntryPoint;
  expectPreviousValuesKept();
}

TEST_F(LiveViewTest, FetchArrayCapabilityNeedsAnArrayCapability) {
  MaidArray array{};
  // The battery level exists but is an integer, so the type is checked as well as the presence.
  // Both refusals leave the array untouched.
  EXPECT_FALSE(fetchArrayCapability(camera->sourceRecord, capBatteryLevel, &array));
  EXPECT_FALSE(fetchArrayCapability(nullptr, capLiveViewImage, &array));
  EXPECT_EQ(array.data, nullptr);
}

}  // namespace
}  // namespace nikontest
