// What the module serves as the body encodes it on Linux (libjpeg-turbo, libavformat): a captured
// picture is a JPEG of the picture size, the live view image after its header one of the live view
// size, and a recorded movie holds the recorded frames. Windows builds encode with the system's
// codec and serve one movie made beforehand (sim/body/windows), so these run on Linux only.
#include <turbojpeg.h>

#include <string>
#include <string_view>
#include <utility>

#include "tests/sim/maid/MaidSimModuleTest.h"

namespace {

std::pair<int, int> jpegSize(const std::uint8_t* jpeg, std::size_t size) {
  tjhandle decoder = tjInitDecompress();
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colours = 0;
  const int result =
      tjDecompressHeader3(decoder, jpeg, static_cast<unsigned long>(size), &width, &height, &subsampling, &colours);
  tjDestroy(decoder);
  return result == 0 ? std::pair{width, height} : std::pair{0, 0};
}

class EncodingTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    client.openSource(tree);
  }

  maidtest::MaidClient::Tree tree;
};

TEST_F(EncodingTest, ACapturedPictureIsAJpegOfThePictureSize) {
  sim.SetPictureSize(320, 200);
  client.captureAndOpen(tree);
  maidtest::Completion completion;
  ASSERT_EQ(client.start(tree.image, capAcquire, &completion), resultPending);
  ASSERT_EQ(completion.result, 0);
  const auto& jpeg = client.delivery.fileBytes;
  EXPECT_EQ(jpegSize(jpeg.data(), jpeg.size()), std::pair(320, 200));
}

TEST_F(EncodingTest, ARecordedSecondIsAMovieOfThirtyJpegFrames) {
  ASSERT_EQ(client.setUnsigned(tree.source, capLiveView, 1), 0);
  ASSERT_EQ(client.setUnsigned(tree.source, capMovieRecord, 1), 0);
  sim.AdvanceClock(1'000'000);
  ASSERT_EQ(client.setUnsigned(tree.source, capMovieRecord, 0), 0);
  std::vector<char> bytes(sim.MovieSize());
  ASSERT_EQ(sim.CopyMovie(0, bytes.data(), static_cast<std::uint32_t>(bytes.size())), bytes.size());
  const std::string_view view(bytes.data(), bytes.size());
  std::size_t frames = 0;
  for (std::size_t at = view.find("\xFF\xD8\xFF"); at != std::string_view::npos; at = view.find("\xFF\xD8\xFF", at + 3)) {
    ++frames;
  }
  EXPECT_EQ(frames, 30u);
}

struct LiveViewHeaderRow {
  std::uint32_t cameraType;
  std::size_t headerSize;
};

class LiveViewJpegTest : public EncodingTest, public ::testing::WithParamInterface<LiveViewHeaderRow> {};

TEST_P(LiveViewJpegTest, TheImageAfterTheHeaderIsAJpegOfTheLiveViewSize) {
  sim.SetCameraType(GetParam().cameraType);
  ASSERT_EQ(client.setUnsigned(tree.source, capLiveView, 1), 0);
  const auto image = client.liveViewImage(tree.source);
  const std::size_t header = GetParam().headerSize;
  ASSERT_GT(image.size(), header);
  EXPECT_EQ(jpegSize(image.data() + header, image.size() - header), std::pair(640, 424));
}

INSTANTIATE_TEST_SUITE_P(CameraTypes, LiveViewJpegTest,
                         ::testing::Values(LiveViewHeaderRow{69, 384}, LiveViewHeaderRow{70, 128}),
                         [](const auto& row) { return "Type" + std::to_string(row.param.cameraType); });

}  // namespace
