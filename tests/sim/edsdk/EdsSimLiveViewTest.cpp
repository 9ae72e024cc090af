// Live view: 0xA102 until the PC output is on and for the warm-up frames after it, then JPEG
// frames of 960 x 640 paced at the frame period, with the coordinate system and zoom rectangle.
#include "tests/sim/edsdk/EdsTestSupport.h"

namespace edsdk_test {
namespace {

// Fetches live view frames from a simulated camera through an image reference, whose data lands in
// the stream it was created with. The fixture opens the camera and builds the stream and the
// image; a test then turns on the PC output with setOutput and calls EdsDownloadEvfImage.
// frameBytes reads the frame from the stream, while the coordinate system and zoom rectangle are
// read as properties of the image. Tests about warm-up or pacing call setTiming before switching
// the output on.
class LiveViewTest : public EdsTest {
 protected:
  void SetUp() override {
    EdsTest::SetUp();
    camera = openCamera();
    ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
    ASSERT_EQ(EdsCreateEvfImageRef(stream, &image), kEdsOk);
  }

  // A failed ASSERT here leaves only this helper; the test that called it goes on.
  void setOutput(EdsUInt32 device) {
    ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropEvfOutputDevice, 0, 4, &device), kEdsOk);
  }

  // Returns a copy, because the next download into the same stream replaces the bytes the pointer
  // leads to.
  std::vector<std::uint8_t> frameBytes() {
    void* pointer = nullptr;
    EdsUInt64 length = 0;
    EXPECT_EQ(EdsGetPointer(stream, &pointer), kEdsOk);
    EXPECT_EQ(EdsGetLength(stream, &length), kEdsOk);
    const auto* bytes = static_cast<const std::uint8_t*>(pointer);
    return {bytes, bytes + length};
  }

  // Changes just these two values and leaves the rest of the timing as it was. Its own ASSERTs
  // likewise end only the helper.
  void setTiming(std::uint32_t frameMicros, std::uint32_t warmupFrames) {
    EdsSimTiming timing{};
    ASSERT_EQ(EdsSimGetTiming(&timing), kEdsOk);
    timing.liveViewFrameMicros = frameMicros;
    timing.liveViewWarmupFrames = warmupFrames;
    ASSERT_EQ(EdsSimSetTiming(&timing), kEdsOk);
  }

  EdsCameraRef camera = nullptr;
  EdsStreamRef stream = nullptr;
  EdsEvfImageRef image = nullptr;
};

TEST_F(LiveViewTest, NotReadyUntilThePcBitIsSet) {
  EXPECT_EQ(EdsDownloadEvfImage(camera, image), kEdsErrNotReady);
  setOutput(kEdsEvfOutputCamera);
  EXPECT_EQ(EdsDownloadEvfImage(camera, image), kEdsErrNotReady);
  // The output is a set of bits: the PC bit counts even with the camera's own display on, and
  // clearing it stops the frames at once.
  setOutput(kEdsEvfOutputCamera | kEdsEvfOutputPC);
  EXPECT_EQ(EdsDownloadEvfImage(camera, image), kEdsOk);
  setOutput(kEdsEvfOutputCamera);
  EXPECT_EQ(EdsDownloadEvfImage(camera, image), kEdsErrNotReady);
}

TEST_F(LiveViewTest, TheFirstFramesAfterSwitchingOnAreNotReady) {
  // A frame period of 0 means no waiting, so warm-up is counted in fetches: the first three are
  // not ready and the fourth succeeds.
  setTiming(0, 3);
  setOutput(kEdsEvfOutputPC);
  for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(EdsDownloadEvfImage(camera, image), kEdsErrNotReady);
  EXPECT_EQ(EdsDownloadEvfImage(camera, image), kEdsOk);
  // Switching off and on again warms up again.
  setOutput(0);
  setOutput(kEdsEvfOutputPC);
  EXPECT_EQ(EdsDownloadEvfImage(camera, image), kEdsErrNotReady);
}

TEST_F(LiveViewTest, TestsCanHoldFramesBack) {
  setOutput(kEdsEvfOutputPC);
  // Holds back the next ten fetches of camera 0 although the output is already on.
  ASSERT_EQ(EdsSimSetFramesNotReady(0, 10), kEdsOk);
  for (int attempt = 0; attempt < 10; ++attempt) EXPECT_EQ(EdsDownloadEvfImage(camera, image), kEdsErrNotReady);
  EXPECT_EQ(EdsDownloadEvfImage(camera, image), kEdsOk);
}

TEST_F(LiveViewTest, FramesAreJpegsOfLiveViewSizeAndChangeFromFrameToFrame) {
  setOutput(kEdsEvfOutputPC);
  ASSERT_EQ(EdsDownloadEvfImage(camera, image), kEdsOk);
  const std::vector<std::uint8_t> first = frameBytes();
  int width = 0;
  int height = 0;
  // Fatal, because the width and height are meaningless if decoding failed.
  ASSERT_TRUE(decodeJpeg(first, width, height));
  EXPECT_EQ(width, 960);
  EXPECT_EQ(height, 640);
  ASSERT_EQ(EdsDownloadEvfImage(camera, image), kEdsOk);
  const std::vector<std::uint8_t> second = frameBytes();
  EXPECT_TRUE(decodeJpeg(second, width, height));
  EXPECT_NE(first, second);  // the stream holds the new frame only, and the scene moved
}

TEST_F(LiveViewTest, ImageReportsCoordinateSystemAndZoomRectangleOnceItHasAFrame) {
  EdsSize coordinates{};
  // The values belong to a frame, so an image that has not received one cannot report them.
  EXPECT_EQ(EdsGetPropertyData(image, kEdsPropEvfCoordinateSystem, 0, sizeof coordinates, &coordinates),
            kEdsErrPropertyUnavailable);
  setOutput(kEdsEvfOutputPC);
  ASSERT_EQ(EdsDownloadEvfImage(camera, image), kEdsOk);
  ASSERT_EQ(EdsGetPropertyData(image, kEdsPropEvfCoordinateSystem, 0, sizeof coordinates, &coordinates), kEdsOk);
  EXPECT_EQ(coordinates.width, 6000);
  EXPECT_EQ(coordinates.height, 4000);
  EdsRect zoom{};
  ASSERT_EQ(EdsGetPropertyData(image, kEdsPropEvfZoomRect, 0, sizeof zoom, &zoom), kEdsOk);
  EXPECT_GT(zoom.width, 0);
  EXPECT_LE(zoom.x + zoom.width, 6000);
  // The size must match the property's type; 8 bytes is less than an EdsRect.
  EXPECT_EQ(EdsGetPropertyData(image, kEdsPropEvfZoomRect, 0, 8, &zoom), kEdsErrWrongPropertySize);

  ASSERT_EQ(EdsSimSetEvfCoordinates(0, EdsSize{3000, 2000}, EdsRect{10, 20, 300, 200}), kEdsOk);
  // The new coordinates reach the image with the next frame, so one has to be fetched before
  // reading them.
  ASSERT_EQ(EdsDownloadEvfImage(camera, image), kEdsOk);
  ASSERT_EQ(EdsGetPropertyData(image, kEdsPropEvfZoomRect, 0, sizeof zoom, &zoom), kEdsOk);
  EXPECT_EQ(zoom.x, 10);
  EXPECT_EQ(zoom.height, 200);
}

TEST_F(LiveViewTest, FramesArePacedAtTheFramePeriod) {
  // On the manual clock a wait shows up as an exact step: 5,000,000 for frame 0, then 5,033,333
  // and 5,066,666, one period of 33,333 apart.
  EdsSimUseManualClock(5'000'000);
  setTiming(33'333, 0);
  setOutput(kEdsEvfOutputPC);
  ASSERT_EQ(EdsDownloadEvfImage(camera, image), kEdsOk);  // frame 0: right away
  EXPECT_EQ(EdsSimClockMicros(), 5'000'000u);
  ASSERT_EQ(EdsDownloadEvfImage(camera, image), kEdsOk);  // waits for frame 1
  EXPECT_EQ(EdsSimClockMicros(), 5'033'333u);
  ASSERT_EQ(EdsDownloadEvfImage(camera, image), kEdsOk);
  EXPECT_EQ(EdsSimClockMicros(), 5'066'666u);
  // A late fetch gets the newest frame without waiting.
  EdsSimAdvanceClock(200'000);
  const std::uint64_t late = EdsSimClockMicros();
  ASSERT_EQ(EdsDownloadEvfImage(camera, image), kEdsOk);
  EXPECT_EQ(EdsSimClockMicros(), late);
}

TEST_F(LiveViewTest, AFileStreamHoldsOnlyTheLatestFrame) {
  const std::string path = (folder() / "frame.jpg").string();
  EdsStreamRef file = nullptr;
  ASSERT_EQ(EdsCreateFileStream(path.c_str(), kEdsFileCreateAlways, kEdsAccessReadWrite, &file), kEdsOk);
  // A second image on the same camera; its frames go to the file and not to the fixture's memory
  // stream.
  EdsEvfImageRef fileImage = nullptr;
  ASSERT_EQ(EdsCreateEvfImageRef(file, &fileImage), kEdsOk);
  setOutput(kEdsEvfOutputPC);
  ASSERT_EQ(EdsDownloadEvfImage(camera, fileImage), kEdsOk);
  // The second frame has to replace the first in the file, not follow it.
  ASSERT_EQ(EdsDownloadEvfImage(camera, fileImage), kEdsOk);
  // The image and then its stream are released before the file is read, so the library is done
  // with it.
  ASSERT_EQ(EdsRelease(fileImage), kEdsOk);
  ASSERT_EQ(EdsRelease(file), kEdsOk);
  const std::string content = readFile(path);
  int width = 0;
  int height = 0;
  EXPECT_TRUE(decodeJpeg(std::vector<std::uint8_t>(content.begin(), content.end()), width, height));
}

}  // namespace
}  // namespace edsdk_test
