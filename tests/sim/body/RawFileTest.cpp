/*
 * Checks makeRawFile byte by byte: a header of kRawHeaderSize bytes, then one 12-bit sample per
 * pixel, two samples to three bytes. Small hand-made images give samples that can be worked out on
 * paper, while rendered scenes serve to show that JPEG and video tools do not take the result for
 * a picture. An image whose size and pixel data disagree gives an empty result.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstring>

#include "sim/body/SimBody.h"
#include "tests/sim/body/FileProbe.h"

namespace simbody {
namespace {

// Starts at the highest byte and shifts down to the lowest: 24 00 00 00 in hex gives 0x24, or 36.
// count may be at most 4, and at + count must lie within bytes, because neither is checked.
std::uint32_t readLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

RgbImage solid(int width, int height) {
  return RgbImage{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 128)};
}

TEST(RawFileTest, HeaderDescribesThePicture) {
  const std::vector<std::uint8_t> raw = makeRawFile(solid(6, 4), "Ardent X7");
  // 24 pixels of 12 bits make 36 bytes, the same figure the header holds at offset 24.
  ASSERT_EQ(raw.size(), kRawHeaderSize + 6 * 4 * 3 / 2);
  EXPECT_EQ(std::memcmp(raw.data(), kRawMagic, sizeof kRawMagic), 0);
  EXPECT_EQ(readLittleEndian(raw, 8, 4), kRawHeaderSize);
  EXPECT_EQ(readLittleEndian(raw, 12, 4), 6u);
  EXPECT_EQ(readLittleEndian(raw, 16, 4), 4u);
  EXPECT_EQ(readLittleEndian(raw, 20, 2), 12u);
  EXPECT_EQ(readLittleEndian(raw, 22, 2), 0u);
  EXPECT_EQ(readLittleEndian(raw, 24, 4), 36u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.data() + 28)), "Ardent X7");
}

TEST(RawFileTest, LongModelNameIsCutAndStaysTerminated) {
  const std::vector<std::uint8_t> raw = makeRawFile(solid(2, 2), std::string(80, 'Q'));
  ASSERT_GE(raw.size(), kRawHeaderSize);
  // The name field runs from byte 28 to byte 59: 31 characters and the final zero, so 80 letters
  // lose 49.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.data() + 28)), std::string(31, 'Q'));
  EXPECT_EQ(raw[59], 0);
}

TEST(RawFileTest, SamplesFollowTheColourFilterPackedInTwelveBits) {
  // RGGB: (0,0) red, (1,0) green, (0,1) green, (1,1) blue. Each value below sits only in the
  // channel the filter passes, so a wrong channel shows as 0.
  RgbImage image{2, 2, {0xFF, 0, 0, /**/ 0, 0x12, 0, /**/ 0, 0x80, 0, /**/ 0, 0, 0x01}};
  const std::vector<std::uint8_t> raw = makeRawFile(image, "M");
  // Samples 0xFFF, 0x121, 0x808, 0x010.
  const std::vector<std::uint8_t> expected{0xFF, 0xF1, 0x21, 0x80, 0x80, 0x10};
  ASSERT_EQ(raw.size(), kRawHeaderSize + expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(raw.begin() + kRawHeaderSize, raw.end()), expected);
}

TEST(RawFileTest, OddSampleCountIsPadded) {
  // One row: red, green, red. Samples 0x101, 0x202, 0x303 and a zero pad.
  RgbImage image{3, 1, {0x10, 0, 0, /**/ 0, 0x20, 0, /**/ 0x30, 0, 0}};
  const std::vector<std::uint8_t> raw = makeRawFile(image, "M");
  // Three samples take 4.5 bytes; the zero pad fills the last group to six, and the size in the
  // header counts it.
  const std::vector<std::uint8_t> expected{0x10, 0x12, 0x02, 0x30, 0x30, 0x00};
  ASSERT_EQ(raw.size(), kRawHeaderSize + expected.size());
  EXPECT_EQ(readLittleEndian(raw, 24, 4), expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(raw.begin() + kRawHeaderSize, raw.end()), expected);
}

TEST(RawFileTest, NoJpegDecoderAcceptsIt) {
  RgbImage image;
  SceneState state;
  renderScene(state, 120, 80, image);
  const std::vector<std::uint8_t> raw = makeRawFile(image, "Ardent X7");
  ASSERT_FALSE(raw.empty());
  tjhandle handle = tjInitDecompress();
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  EXPECT_NE(tjDecompressHeader3(handle, raw.data(), static_cast<unsigned long>(raw.size()), &width, &height,
                                &subsampling, &colourspace),
            0);
  tjDestroy(handle);
}

TEST(RawFileTest, FfprobeFindsNoPictureInIt) {
  RgbImage image;
  renderScene(SceneState{}, 120, 80, image);
  for (const char* extension : {".raw", ".cr2", ".nef"}) {
    const TempFile file(makeRawFile(image, "Ardent X7"), extension);
    auto fields = probe(file.path(), {"stream=codec_name"});
    EXPECT_NE(fields["exit"], "0") << extension;
    // count tells a missing key from an empty value, which operator[] would not.
    EXPECT_EQ(fields.count("codec_name"), 0u) << extension;
  }
}

TEST(RawFileTest, InconsistentImageGivesNothing) {
  EXPECT_TRUE(makeRawFile(RgbImage{}, "M").empty());
  EXPECT_TRUE(makeRawFile(RgbImage{4, 4, std::vector<std::uint8_t>(10)}, "M").empty());
  // Here -2 * 3 * 3 matches the 18 bytes in magnitude, so the sign itself has to be rejected.
  EXPECT_TRUE(makeRawFile(RgbImage{-2, 3, std::vector<std::uint8_t>(18)}, "M").empty());
}

}  // namespace
}  // namespace simbody
