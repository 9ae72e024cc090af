// Live view, autofocus and movies from a body behind libgphoto2: frames with the header the
// back end takes apart, the focus state after an autofocus, a recorded movie moved into its
// file and off the card, and a cancelled transfer that leaves the movie on the card.
#include <cstdlib>
#include <string>
#include <variant>

#include "backend/nikon-real/RealNikonTestSupport.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "sim/ptp/NikonCodes.h"

namespace realnikontest {

// The movies the body holds on its card.
int moviesOnCard(const ptpsim::PtpBody& body) {
  int count = 0;
  for (const ptpsim::StoredObject& object : body.objects()) {
    if (object.name.ends_with(".MOV")) ++count;
  }
  return count;
}

namespace {

class RealNikonLiveViewTest : public RealNikonTest {
 protected:
  void SetUp() override {
    RealNikonTest::SetUp();
    openCamera();
    ASSERT_EQ(camera->nikonPresent, 1);
  }

  bool bodyInLiveView() const {
    const auto value = body->propertyValue(ptpsim::nikon::prop::LiveViewStatus);
    return value && std::get<std::int64_t>(*value) == 1;
  }

  // One frame as the window's loop takes it: it owns and releases the image.
  bool fetchFrame() {
    std::free(nikonLiveViewData);
    nikonLiveViewData = nullptr;
    camera->fetchLiveViewImage();
    return nikonLiveViewData != nullptr;
  }
};

TEST_F(RealNikonLiveViewTest, FramesAreJpegsBehindTheHeaderAndLiveViewEndsOnTheBody) {
  camera->startLiveView();
  EXPECT_TRUE(bodyInLiveView());
  liveViewOn = 1;
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(fetchFrame()) << frame;
    ASSERT_GT(camera->liveViewSize, 2);
    EXPECT_EQ(camera->liveViewBuffer, nikonLiveViewData + 384);
    EXPECT_EQ(camera->liveViewBuffer[0], 0xFF);
    EXPECT_EQ(camera->liveViewBuffer[1], 0xD8);
    EXPECT_EQ(camera->liveViewBuffer[camera->liveViewSize - 1], 0xD9);
    // libgphoto2 keeps the body's AF area to itself: no focus frame, not in focus.
    EXPECT_EQ(evfZoomWidth, 0);
    EXPECT_EQ(afFrameValid, 0);
  }
  liveViewOn = 0;
  camera->stopLiveView();
  EXPECT_FALSE(bodyInLiveView());
  std::free(nikonLiveViewData);
  nikonLiveViewData = nullptr;
}

TEST_F(RealNikonLiveViewTest, AFoundFocusShowsInTheNextFrames) {
  camera->startLiveView();
  liveViewOn = 1;
  ASSERT_TRUE(fetchFrame());
  EXPECT_EQ(afFrameValid, 0);
  camera->contrastAF();
  EXPECT_THAT(debugText(), ::testing::Not(::testing::HasSubstr("contrast AF command failed")));
  ASSERT_TRUE(fetchFrame());
  EXPECT_EQ(afFrameValid, 1);
  liveViewOn = 0;
  camera->stopLiveView();
  std::free(nikonLiveViewData);
  nikonLiveViewData = nullptr;
}

TEST_F(RealNikonLiveViewTest, AnAutofocusTheBodyRefusesIsReported) {
  // Manual focus: nothing to drive.
  ASSERT_TRUE(camera->setAFMode(2));
  camera->startLiveView();
  liveViewOn = 1;
  camera->contrastAF();
  EXPECT_THAT(debugText(), ::testing::HasSubstr("contrast AF command failed\n"));
  ASSERT_TRUE(fetchFrame());
  EXPECT_EQ(afFrameValid, 0);
  liveViewOn = 0;
  camera->stopLiveView();
  std::free(nikonLiveViewData);
  nikonLiveViewData = nullptr;
}

TEST_F(RealNikonLiveViewTest, AMovieLandsInItsFileAndLeavesTheCard) {
  camera->startMovie();
  EXPECT_TRUE(bodyInLiveView());
  captureStdout([&] { camera->stopMovie(); });
  EXPECT_EQ(transfered, 1);
  EXPECT_STREQ(savedFileNames[0], "MovieData001.mov");
  const std::string movie = readFile("MovieData001.mov");
  ASSERT_GT(movie.size(), 8u);
  EXPECT_EQ(movie.substr(4, 4), "ftyp");
  // The one copy is the PC's; the body's live view ended with the recording.
  EXPECT_EQ(moviesOnCard(*body), 0);
  EXPECT_FALSE(bodyInLiveView());
  std::size_t made = 0;
  for (const ptpsim::StoredObject& file : body->madeFiles()) {
    if (file.name.ends_with(".MOV")) {
      ++made;
      EXPECT_EQ(file.size(), movie.size());
    }
  }
  EXPECT_EQ(made, 1u);
}

TEST_F(RealNikonLiveViewTest, ACancelledMovieTransferLeavesTheMovieOnTheCardAndNoFile) {
  camera->startMovie();
  cancelRequested = 1;
  captureStdout([&] { camera->stopMovie(); });
  EXPECT_EQ(transfered, 1);
  EXPECT_THAT(debugText(), ::testing::HasSubstr("Get Video image was canceled.\n"));
  EXPECT_FALSE(fileExists("MovieData001.mov"));
  EXPECT_EQ(moviesOnCard(*body), 1);
}

}  // namespace
}  // namespace realnikontest
