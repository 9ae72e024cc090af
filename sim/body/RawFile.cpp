// Our RAW format: the rendered picture sampled through an RGGB colour filter at 12 bits.
#include <algorithm>

#include "sim/body/SimBody.h"

namespace simbody {
namespace {

constexpr std::uint16_t kBitsPerSample = 12;
constexpr std::uint16_t kPatternRggb = 0;
constexpr std::size_t kModelField = 32;

void putLittleEndian(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The channel an RGGB filter lets through at this pixel: red, green or blue.
int filterChannel(int x, int y) { return (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2); }

// Widens 8 bits to 12 so that 0 stays 0 and 255 becomes 4095.
std::uint32_t toTwelveBits(std::uint8_t value) { return (static_cast<std::uint32_t>(value) << 4) | (value >> 4); }

}  // namespace

std::vector<std::uint8_t> makeRawFile(const RgbImage& image, const std::string& model) {
  const std::size_t sampleCount = static_cast<std::size_t>(std::max(image.width, 0)) * static_cast<std::size_t>(std::max(image.height, 0));
  if (sampleCount == 0 || image.pixels.size() != sampleCount * 3) return {};
  const std::size_t dataSize = (sampleCount + 1) / 2 * 3;

  std::vector<std::uint8_t> file(kRawHeaderSize + dataSize, 0);
  std::copy(std::begin(kRawMagic), std::end(kRawMagic), file.begin());
  putLittleEndian(file, 8, kRawHeaderSize, 4);
  putLittleEndian(file, 12, static_cast<std::uint32_t>(image.width), 4);
  putLittleEndian(file, 16, static_cast<std::uint32_t>(image.height), 4);
  putLittleEndian(file, 20, kBitsPerSample, 2);
  putLittleEndian(file, 22, kPatternRggb, 2);
  putLittleEndian(file, 24, static_cast<std::uint32_t>(dataSize), 4);
  std::copy_n(model.begin(), std::min(model.size(), kModelField - 1), file.begin() + 28);

  std::uint8_t* data = file.data() + kRawHeaderSize;
  std::uint32_t pending = 0;  // the first sample of a pair, waiting for its partner
  std::size_t index = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x, ++index) {
      const std::uint32_t sample = toTwelveBits(image.pixels[index * 3 + static_cast<std::size_t>(filterChannel(x, y))]);
      if (index % 2 == 0) {
        pending = sample;
        continue;
      }
      data[0] = static_cast<std::uint8_t>(pending >> 4);
      data[1] = static_cast<std::uint8_t>((pending & 0xF) << 4 | sample >> 8);
      data[2] = static_cast<std::uint8_t>(sample);
      data += 3;
    }
  }
  if (sampleCount % 2 == 1) {
    data[0] = static_cast<std::uint8_t>(pending >> 4);
    data[1] = static_cast<std::uint8_t>((pending & 0xF) << 4);
  }
  return file;
}

}  // namespace simbody
