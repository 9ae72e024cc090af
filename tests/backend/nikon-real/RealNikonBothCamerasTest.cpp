// The two-camera shot as the window's "Both" button takes it, with the simulated Canon camera
// and the Nikon body behind libgphoto2: the Nikon release that does not wait, the Canon shot to
// its file, then the Nikon picture fetched into its own.
#include <optional>
#include <string>
#include <vector>

#include "backend/nikon-real/RealNikonTestSupport.h"
#include "camera/Camera.h"
#include "shared/TransferState.h"
#include "sim/edsdk/EdsSim.h"
#include "support/SimulatedCameras.h"

namespace realnikontest {

bool wholeJpeg(const std::string& bytes);

namespace {

class RealNikonBothCamerasTest : public RealNikonTest {
 protected:
  void SetUp() override {
    RealNikonTest::SetUp();
    EdsSimReset();
    testsupport::useFastCanonLibrary(20);
    ASSERT_TRUE(testsupport::attachCanonCameras(1));
    captureStdout([this] { facade.emplace(); });
  }
  void TearDown() override {
    captureStdout([this] { facade.reset(); });
    EdsSimReset();
    RealNikonTest::TearDown();
  }

  std::optional<Camera> facade;
};

TEST_F(RealNikonBothCamerasTest, BothCamerasReleasedTogetherEachGiveTheirFile) {
  ASSERT_EQ(facade->nikonPresent, 1);
  ASSERT_EQ(facade->cameraCount, 2);
  std::string canonFile;
  captureStdout([&] {
    facade->releaseForBoth();
    facade->CanonCamera::captureToFile();
    canonFile = savedFileNames[0];
    facade->downloadForBoth();
  });
  EXPECT_EQ(facade->NikonCamera::captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "Image001.jpg");
  EXPECT_TRUE(wholeJpeg(readFile("Image001.jpg")));
  ASSERT_FALSE(canonFile.empty());
  EXPECT_NE(canonFile, "Image001.jpg");
  EXPECT_TRUE(fileExists(canonFile)) << canonFile;
}

}  // namespace
}  // namespace realnikontest
