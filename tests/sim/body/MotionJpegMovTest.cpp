#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "SimBody.h"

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

// A movie written to a file of its own for the length of a test.
class MovieFile {
 public:
  explicit MovieFile(const std::vector<std::uint8_t>& bytes) {
    std::string pattern = testing::TempDir() + "simbody-movie-XXXXXX.mov";
    const int descriptor = mkstemps(pattern.data(), 4);
    EXPECT_GE(descriptor, 0);
    if (descriptor >= 0) close(descriptor);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~MovieFile() { std::remove(path_.c_str()); }
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// ffprobe's view of the file as key=value pairs; "exit" holds its exit status.
std::map<std::string, std::string> probe(const std::string& path) {
  const std::string command =
      "ffprobe -v error -count_frames -show_entries stream=codec_name,nb_read_frames,width,height "
      "-show_entries format=duration,format_name -of default=nw=1 '" + path + "' 2>&1";
  std::map<std::string, std::string> fields;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return fields;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const auto equals = text.find('=');
    if (equals == std::string::npos) {
      fields["unexpected"] += text;
      continue;
    }
    fields[text.substr(0, equals)] = text.substr(equals + 1);
  }
  fields["exit"] = std::to_string(pclose(pipe));
  return fields;
}

struct MovieCase {
  int frames;
  int framesPerSecond;
  double seconds;
};

void PrintTo(const MovieCase& c, std::ostream* os) { *os << c.frames << " frames at " << c.framesPerSecond << " fps"; }

class MotionJpegMovTest : public testing::TestWithParam<MovieCase> {};

TEST_P(MotionJpegMovTest, FfprobeReadsEveryFrameAndTheDuration) {
  const MovieCase movie = GetParam();
  const std::vector<std::uint8_t> bytes = makeMotionJpegMov(sceneFrames(movie.frames, 160, 96, movie.framesPerSecond),
                                                            160, 96, movie.framesPerSecond);
  ASSERT_FALSE(bytes.empty());
  const MovieFile file(bytes);
  auto fields = probe(file.path());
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
  EXPECT_TRUE(makeMotionJpegMov({frames[0], {}, frames[1]}, 32, 32, 10).empty());
}

}  // namespace
}  // namespace simbody
