// Live view images: the header fields for type 69 and other types, header values chosen by
// tests, short images, the room check, and the focus that a contrast AF brings. That the JPEG
// after the header decodes is checked in MaidSimEncodingTest.cpp.
#include <array>

#include "tests/sim/maid/MaidSimModuleTest.h"

namespace {

// Fetches live view images and checks the header in front of the JPEG, and how the focus byte at
// offset 48 changes over successive fetches. The tests set up the simulator, turn live view on,
// fetch through the client and pick out fields with big16. That joins two bytes, the higher one
// first: 0x02 0x80 gives 640. It does not check the length, so the image must reach past offset +
// 1.
std::uint32_t big16(const std::vector<std::uint8_t>& image, std::size_t offset) {
  return static_cast<std::uint32_t>(image[offset] << 8 | image[offset + 1]);
}

class LiveViewTest : public ModuleTest {
 protected:
  // Live view stays off here, so that a test can change the camera type, header or focus mode
  // first.
  void SetUp() override {
    ModuleTest::SetUp();
    client.openSource(tree);
  }

  // A failed ASSERT_EQ in a helper returns from the helper only; the calling test records the
  // failure and carries on.
  void liveViewOn() { ASSERT_EQ(client.setUnsigned(tree.source, capLiveView, 1), 0); }

  std::vector<std::uint8_t> fetch() { return client.liveViewImage(tree.source); }

  maidtest::MaidClient::Tree tree;
};

TEST_F(LiveViewTest, NoImagesWhileLiveViewIsOff) {
  MaidArray array{};
  EXPECT_EQ(client.callAndWait(&tree.source, commandGet, capLiveViewImage, typeArrayRef,
                               reinterpret_cast<MaidParam>(&array)),
            resultNotSupported);
}

TEST_F(LiveViewTest, Type69ImagesHaveA384ByteHeaderBeforeTheJpeg) {
  liveViewOn();
  const auto image = fetch();
  // An assertion that stops the test, because the bytes up to index 385 are read below.
  ASSERT_GT(image.size(), 384u + 100);
  EXPECT_EQ(big16(image, 8), 640u);    // width numerator
  EXPECT_EQ(big16(image, 10), 424u);   // height numerator
  EXPECT_EQ(big16(image, 12), 6000u);  // width denominator
  EXPECT_EQ(big16(image, 14), 4000u);  // height denominator
  EXPECT_EQ(big16(image, 24), 600u);   // normal area
  EXPECT_EQ(big16(image, 26), 400u);
  EXPECT_EQ(image[48], 0) << "out of focus until focused";
  // 0xFF 0xD8 is the JPEG start marker, so the picture begins right after header bytes 0 to 383.
  EXPECT_EQ(image[384], 0xFF);
  EXPECT_EQ(image[385], 0xD8);
}

TEST_F(LiveViewTest, TheFocusAreaFollowsTheAreaSetting) {
  liveViewOn();
  // Index 1 doubles the 600 by 400 area of the default setting to 1200 by 800.
  ASSERT_EQ(client.setUnsigned(tree.source, capAFArea, 1), 0);
  const auto image = fetch();
  EXPECT_EQ(big16(image, 24), 1200u);
  EXPECT_EQ(big16(image, 26), 800u);
}

TEST_F(LiveViewTest, OtherTypesHaveAShorterHeader) {
  sim.SetCameraType(70);
  liveViewOn();
  const auto image = fetch();
  EXPECT_EQ(big16(image, 8), 640u);
  // The width keeps its place at offset 8, but the JPEG now starts at 128 instead of 384.
  EXPECT_EQ(image[128], 0xFF);
  EXPECT_EQ(image[129], 0xD8);
}

TEST_F(LiveViewTest, HeaderValuesChosenByATestReplaceTheCamerasOwn) {
  // The second value lands at offset 10, the third at 12, the fifth and sixth at 24 and 26, and
  // the last in byte 48. The zero width denominator is passed on unchanged.
  const MaidSimLiveViewHeader header{640, 360, 0, 4000, 100, 55, 2};
  sim.SetLiveViewHeader(&header);
  liveViewOn();
  auto image = fetch();
  EXPECT_EQ(big16(image, 10), 360u);
  EXPECT_EQ(big16(image, 12), 0u);
  EXPECT_EQ(big16(image, 24), 100u);
  EXPECT_EQ(big16(image, 26), 55u);
  EXPECT_EQ(image[48], 2);

  // A focus of -1 leaves byte 48 to the camera, which reports 0 because no AF has run. The new
  // header applies to the next fetch, without restarting live view.
  const MaidSimLiveViewHeader ownFocus{640, 424, 6000, 4000, 600, 400, -1};
  sim.SetLiveViewHeader(&ownFocus);
  image = fetch();
  EXPECT_EQ(image[48], 0);
}

TEST_F(LiveViewTest, AnImageCanBeShorterThanItsHeader) {
  // 100 bytes end inside even the shorter, 128 byte header.
  sim.SetLiveViewImageSize(100);
  liveViewOn();
  EXPECT_EQ(fetch().size(), 100u);
}

TEST_F(LiveViewTest, TooLittleRoomIsRefusedWithoutWriting) {
  liveViewOn();
  MaidArray array{};
  ASSERT_EQ(client.callAndWait(&tree.source, commandGet, capLiveViewImage, typeArrayRef,
                               reinterpret_cast<MaidParam>(&array)),
            0);
  // The buffer has room for the full image while the array claims one element less, so a wrong
  // write would stay in bounds and show up in the 0xAB fill.
  std::vector<std::uint8_t> buffer(array.elements, 0xAB);
  array.elements -= 1;
  array.data = buffer.data();
  EXPECT_EQ(client.callAndWait(&tree.source, commandGetArray, capLiveViewImage, typeArrayRef,
                               reinterpret_cast<MaidParam>(&array)),
            resultBufferTooSmall);
  EXPECT_EQ(buffer.front(), 0xAB);
}

TEST_F(LiveViewTest, ContrastAFFocusesThenTheDriftingSubjectLeavesFocus) {
  liveViewOn();
  fetch();
  ASSERT_EQ(client.setUnsigned(tree.source, capContrastAF, 0), 0);
  EXPECT_EQ(fetch()[48], 1) << "focusing";
  // Starts at 1 for the frame checked above. Each test of the loop condition fetches another
  // frame, and the 29th of these without a 2 fails instead of looping forever.
  int framesToFocus = 1;
  while (fetch()[48] != 2) {
    ASSERT_LT(++framesToFocus, 30) << "focus never found";
  }
  // Does not count the frame that ended the loop above, so more than 5 here means at least 7
  // frames in focus.
  int framesInFocus = 0;
  while (fetch()[48] == 2) {
    ASSERT_LT(++framesInFocus, 600) << "focus never lost";
  }
  EXPECT_GT(framesInFocus, 5) << "focus holds for a while";
}

TEST_F(LiveViewTest, FullTimeAFKeepsTheSubjectInFocus) {
  ASSERT_EQ(client.setUnsigned(tree.source, capAFMode, 1), 0);  // value 2, AF-F
  liveViewOn();
  ASSERT_EQ(client.setUnsigned(tree.source, capContrastAF, 0), 0);
  // Lets ten frames pass for the focus search before every frame has to be in focus.
  for (int i = 0; i < 10; ++i) fetch();
  for (int i = 0; i < 200; ++i) ASSERT_EQ(fetch()[48], 2) << "frame " << i;
}

TEST_F(LiveViewTest, ManualFocusRefusesContrastAF) {
  ASSERT_EQ(client.setUnsigned(tree.source, capAFMode, 2), 0);  // value 3, MF(fix)
  // Live view is on, so its absence is not the reason for the refusal.
  liveViewOn();
  EXPECT_EQ(client.setUnsigned(tree.source, capContrastAF, 0), resultNotSupported);
}

TEST_F(LiveViewTest, PacedFramesComeOneFramePeriodApart) {
  sim.SetTiming(0, 0, 1);
  liveViewOn();
  const auto first = fetch();
  const auto second = fetch();
  // The frame number is 32 bits wide, with its upper half at 52 and its lower half at 54: halves
  // of 1 and 2 give 0x10002.
  const auto frame = [](const std::vector<std::uint8_t>& image) { return big16(image, 52) << 16 | big16(image, 54); };
  EXPECT_EQ(frame(second), frame(first) + 1);
  // The manual clock moved on by the waits; a clock moved far ahead makes the camera skip frames.
  sim.AdvanceClock(1'000'000);
  // A lower bound, because the waits inside fetch can move the clock on further.
  EXPECT_GE(frame(fetch()), frame(second) + 29);
}

}  // namespace
