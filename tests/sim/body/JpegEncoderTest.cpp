/*
 * Encodes rendered scenes with JpegEncoder and has TurboJPEG read them back, so the encoder is
 * judged by an independent decoder. The header gives size and chroma subsampling, the decoded
 * pixels are compared with the source by their mean difference. Further tests cover the output
 * vector, which is appended to and must stay untouched on failure, and the reuse of one encoder.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>

#include "sim/body/SimBody.h"

namespace simbody {
namespace {

// Renders from fixed text and settings, so tests differ only in the size they ask for.
RgbImage scene(int width, int height) {
  SceneState state;
  state.model = "Ardent X7";
  state.settings = "ISO 100";
  RgbImage image;
  renderScene(state, width, height, image);
  return image;
}

struct DecodedHeader {
  int width = 0, height = 0, subsampling = -1;
};

// Empty header (width 0) when TurboJPEG does not take the bytes as a JPEG.
DecodedHeader readHeader(const std::uint8_t* data, std::size_t size) {
  tjhandle handle = tjInitDecompress();
  DecodedHeader header;
  int colourspace = 0;
  if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &header.width, &header.height,
                          &header.subsampling, &colourspace) != 0) {
    // A failed call may have filled some fields already, so all are reset.
    header = {};
  }
  tjDestroy(handle);
  return header;
}

// Gives packed RGB, three bytes a pixel, to match RgbImage's pixels. The pitch of 0 tells
// TurboJPEG that rows follow each other without padding. A failed decode gives an empty vector.
std::vector<std::uint8_t> decode(const std::uint8_t* data, std::size_t size, int width, int height) {
  tjhandle handle = tjInitDecompress();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 3));
  const int result = tjDecompress2(handle, data, static_cast<unsigned long>(size), pixels.data(), width, 0, height,
                                   TJPF_RGB, 0);
  tjDestroy(handle);
  return result == 0 ? pixels : std::vector<std::uint8_t>{};
}

// Mean difference per colour value, on the scale of 0 to 255. b must be at least as long as a. An
// empty a divides 0 by 0, and the resulting NaN makes an EXPECT_LT fail, so a failed decode cannot
// pass as a perfect match.
double meanAbsoluteDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double total = 0;
  // The bytes are widened to int before subtracting, so 10 - 20 is -10 and counts as 10.
  for (std::size_t i = 0; i < a.size(); ++i) total += std::abs(a[i] - b[i]);
  return total / static_cast<double>(a.size());
}

struct SubsamplingCase {
  const char* name;
  ChromaSubsampling asked;
  int expected;
};

// Lets GoogleTest show the case's name in its messages instead of the struct's raw bytes.
void PrintTo(const SubsamplingCase& c, std::ostream* os) { *os << c.name; }

class JpegSubsamplingTest : public testing::TestWithParam<SubsamplingCase> {};

TEST_P(JpegSubsamplingTest, DecodesToTheSamePictureAndSize) {
  const RgbImage image = scene(320, 212);  // not a multiple of the block size
  JpegEncoder encoder;
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(encoder.encode(image, 90, GetParam().asked, jpeg));
  const DecodedHeader header = readHeader(jpeg.data(), jpeg.size());
  EXPECT_EQ(header.width, 320);
  // 212 is 13 * 16 + 4, so the last row of 16-pixel blocks is only partly picture and the header
  // must still give the true height.
  EXPECT_EQ(header.height, 212);
  EXPECT_EQ(header.subsampling, GetParam().expected);
  const std::vector<std::uint8_t> decoded = decode(jpeg.data(), jpeg.size(), 320, 212);
  ASSERT_EQ(decoded.size(), image.pixels.size());
  // JPEG is lossy, so the pixels may differ a little; swapped channels or shifted rows would be
  // expected to show up as a larger mean.
  EXPECT_LT(meanAbsoluteDifference(decoded, image.pixels), 6.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, JpegSubsamplingTest,
                         testing::Values(SubsamplingCase{"Sampling420", ChromaSubsampling::k420, TJSAMP_420},
                                         SubsamplingCase{"Sampling422", ChromaSubsampling::k422, TJSAMP_422}),
                         [](const testing::TestParamInfo<SubsamplingCase>& info) { return std::string(info.param.name); });

TEST(JpegEncoderTest, DefaultIsFourTwoZero) {
  JpegEncoder encoder;
  std::vector<std::uint8_t> jpeg;
  // The call without a subsampling argument has to choose 4:2:0 by itself.
  ASSERT_TRUE(encoder.encode(scene(64, 48), 75, jpeg));
  EXPECT_EQ(readHeader(jpeg.data(), jpeg.size()).subsampling, TJSAMP_420);
}

TEST(JpegEncoderTest, AppendsAfterWhatIsAlreadyThere) {
  const RgbImage image = scene(96, 64);
  JpegEncoder encoder;
  std::vector<std::uint8_t> alone;
  ASSERT_TRUE(encoder.encode(image, 80, alone));
  std::vector<std::uint8_t> prefixed{1, 2, 3, 4, 5};
  ASSERT_TRUE(encoder.encode(image, 80, prefixed));
  // The old five bytes must survive, and the JPEG after them must equal the one written into an
  // empty vector, byte for byte.
  ASSERT_EQ(prefixed.size(), alone.size() + 5);
  EXPECT_EQ(std::vector<std::uint8_t>(prefixed.begin(), prefixed.begin() + 5), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(std::vector<std::uint8_t>(prefixed.begin() + 5, prefixed.end()), alone);
}

TEST(JpegEncoderTest, HigherQualityKeepsMoreDetail) {
  const RgbImage image = scene(240, 160);
  JpegEncoder encoder;
  std::vector<std::uint8_t> low;
  std::vector<std::uint8_t> high;
  ASSERT_TRUE(encoder.encode(image, 20, low));
  ASSERT_TRUE(encoder.encode(image, 95, high));
  EXPECT_LT(low.size(), high.size());
  // Smaller files alone would not show better quality, so the loss against the source is compared
  // too.
  EXPECT_LT(meanAbsoluteDifference(decode(high.data(), high.size(), 240, 160), image.pixels),
            meanAbsoluteDifference(decode(low.data(), low.size(), 240, 160), image.pixels));
}

TEST(JpegEncoderTest, OneEncoderServesManyFrames) {
  JpegEncoder encoder;
  // The sizes grow and then shrink, so anything kept from the 200-pixel frame would show in the
  // 33-pixel one.
  for (int size : {16, 200, 33}) {
    std::vector<std::uint8_t> jpeg;
    ASSERT_TRUE(encoder.encode(scene(size, size), 85, jpeg));
    EXPECT_EQ(readHeader(jpeg.data(), jpeg.size()).width, size);
  }
}

struct RefusedCase {
  const char* name;
  RgbImage image;
  int quality;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class JpegRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(JpegRefusedTest, AppendsNothingAndFails) {
  JpegEncoder encoder;
  // The two bytes already there show that a refusal neither clears the vector nor leaves part of a
  // JPEG behind.
  std::vector<std::uint8_t> out{9, 9};
  EXPECT_FALSE(encoder.encode(GetParam().image, GetParam().quality, out));
  EXPECT_EQ(out, (std::vector<std::uint8_t>{9, 9}));
}

// Each row breaks one condition. The qualities lie just outside 1 to 100, and the short image has
// 767 bytes where 16 * 16 * 3 needs 768. For the negative size, -4 * -4 * 3 is 48, exactly the
// bytes given, so a check of the length alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegRefusedTest,
    testing::Values(RefusedCase{"QualityZero", scene(16, 16), 0}, RefusedCase{"QualityAbove100", scene(16, 16), 101},
                    RefusedCase{"EmptyImage", RgbImage{}, 80},
                    RefusedCase{"PixelsShorterThanSize", RgbImage{16, 16, std::vector<std::uint8_t>(16 * 16 * 3 - 1)}, 80},
                    RefusedCase{"NegativeSize", RgbImage{-4, -4, std::vector<std::uint8_t>(48)}, 80}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace simbody
