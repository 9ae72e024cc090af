/*
 * Builds small Motion JPEG movies from rendered scenes and checks them with ffprobe, a reader
 * independent of the code under test. Frames are rendered and JPEG-encoded first, then joined by
 * makeMotionJpegMov, which returns the file as bytes in memory, or an empty vector when it
 * refuses. The parameterised test hands those bytes to ffprobe through a temporary file; the
 * others look at the returned bytes directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sim/body/SimBody.h"
#include "tests/sim/body/FileProbe.h"

namespace simbody {
namespace {

std::vector<std::vector<std::uint8_t>> sceneFrames(int count, int width, int height, int framesPerSecond) {
  SceneRenderer renderer;
  JpegEncoder encoder;
  std::vector<std::vector<std::uint8_t>> frames(static_cast<std::size_t>(count));
  RgbImage image;
  for (int i = 0; i < count; ++i) {
    SceneState state{"Ardent X7", "Movie", static_cast<std::uint64_t>(i), static_cast<double>(i) / framesPerSecond, true};
    renderer.render(state, width, height, image);
    EXPECT_TRUE(encoder.encode(image, 80, frames[static_cast<std::size_t>(i)]));
  }
  return frames;
}

// seconds is the expected duration, frames / framesPerSecond: 30 frames at 15 fps last 2.0 s.
struct MovieCase {
  int frames;
  int framesPerSecond;
  double seconds;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MovieCase.
void PrintTo(const MovieCase& c, std::ostream* os) { *os << c.frames << " frames at " << c.framesPerSecond << " fps"; }

class MotionJpegMovTest : public testing::TestWithParam<MovieCase> {};

TEST_P(MotionJpegMovTest, FfprobeReadsEveryFrameAndTheDuration) {
  const MovieCase movie = GetParam();
  const std::vector<std::uint8_t> bytes = makeMotionJpegMov(sceneFrames(movie.frames, 160, 96, movie.framesPerSecond),
                                                            160, 96, movie.framesPerSecond);
  ASSERT_FALSE(bytes.empty());
  const TempFile file(bytes, ".mov");
  auto fields = probe(file.path(), {"stream=codec_name,nb_read_frames,width,height", "format=duration,format_name"});
  EXPECT_EQ(fields["exit"], "0");
  EXPECT_EQ(fields["unexpected"], "");
  EXPECT_EQ(fields["codec_name"], "mjpeg");
  EXPECT_EQ(fields["width"], "160");
  EXPECT_EQ(fields["height"], "96");
  EXPECT_EQ(fields["nb_read_frames"], std::to_string(movie.frames));
  EXPECT_NE(fields["format_name"].find("mov"), std::string::npos) << fields["format_name"];
  ASSERT_FALSE(fields["duration"].empty());
  EXPECT_NEAR(std::strtod(fields["duration"].c_str(), nullptr), movie.seconds, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Movies, MotionJpegMovTest,
                         testing::Values(MovieCase{30, 15, 2.0}, MovieCase{12, 24, 0.5}, MovieCase{1, 30, 1.0 / 30},
                                         MovieCase{90, 30, 3.0}),
                         [](const testing::TestParamInfo<MovieCase>& info) {
                           // Gives names such as 30FramesAt15. GoogleTest needs them unique and
                           // without spaces or punctuation, so two cases may not share both
                           // numbers.
                           return std::to_string(info.param.frames) + "FramesAt" + std::to_string(info.param.framesPerSecond);
                         });

TEST(MotionJpegMovTest, IsAQuickTimeFile) {
  const std::vector<std::uint8_t> bytes = makeMotionJpegMov(sceneFrames(3, 64, 48, 10), 64, 48, 10);
  ASSERT_GT(bytes.size(), 12u);
  // The first box of a QuickTime file: its size, then its type.
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "ftyp");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "qt  ");
}

TEST(MotionJpegMovTest, RefusesWhatCannotBeAMovie) {
  const auto frames = sceneFrames(2, 32, 32, 10);
  EXPECT_TRUE(makeMotionJpegMov({}, 32, 32, 10).empty());
  EXPECT_TRUE(makeMotionJpegMov(frames, 0, 32, 10).empty());
  EXPECT_TRUE(makeMotionJpegMov(frames, 32, -1, 10).empty());
  EXPECT_TRUE(makeMotionJpegMov(frames, 32, 32, 0).empty());
  // One empty frame among good ones refuses the whole movie; it is not skipped.
  EXPECT_TRUE(makeMotionJpegMov({frames[0], {}, frames[1]}, 32, 32, 10).empty());
}

}  // namespace
}  // namespace simbody
