// Cheap, deterministic sensor noise.
#include "sim/edsdk/SensorNoise.h"

#include <algorithm>
#include <cmath>

namespace edsdk_sim {

// Derives a noise amplitude from an ISO speed and adds repeatable pseudo-random offsets of that
// size to an image. The amplitude grows with the square root of the speed: 100 gives 5, 400 gives
// 10, and Auto counts as 200, giving 7.
int noiseAmplitudeForIso(int isoSpeed) {
  const double speed = isoSpeed <= 0 ? 200 : isoSpeed;
  return std::max(1, static_cast<int>(std::lround(5 * std::sqrt(speed / 100))));
}

void addSensorNoise(simbody::RgbImage& image, int amplitude, std::uint64_t seed) {
  // The state must not be zero, because xorshift would then yield only zeros; seeds 4 and 5
  // therefore give the same noise.
  if (amplitude <= 0) return;
  // xorshift64*: one step gives eight noise samples, fast enough for 24-megapixel frames.
  std::uint64_t state = seed | 1;
  const int span = 2 * amplitude + 1;
  std::uint64_t bits = 0;
  int bitsLeft = 0;
  for (std::uint8_t& sample : image.pixels) {
    if (bitsLeft == 0) {
      state ^= state >> 12;
      state ^= state << 25;
      state ^= state >> 27;
      bits = state * 0x2545F4914F6CDD1Dull;
      bitsLeft = 8;
    }
    // With amplitude 7 the span is 15, so a byte of 200 becomes 200 % 15 - 7 = -2.
    const int offset = static_cast<int>(bits & 0xFF) % span - amplitude;
    bits >>= 8;
    --bitsLeft;
    sample = static_cast<std::uint8_t>(std::clamp(sample + offset, 0, 255));
  }
}

}  // namespace edsdk_sim
