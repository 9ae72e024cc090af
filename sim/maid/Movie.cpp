// Rendering and muxing a recorded movie.
#include "sim/maid/Movie.h"

#include <algorithm>

namespace maid_sim {

// Only the clock and the scene position are kept here; no frame exists until stop renders them
// all.
void MovieRecorder::start(std::uint64_t nowMicros, double sceneSeconds) {
  recording_ = true;
  startMicros_ = nowMicros;
  startSceneSeconds_ = sceneSeconds;
}

std::vector<std::uint8_t> MovieRecorder::stop(std::uint64_t nowMicros, const std::string& model,
                                              const std::string& settings) {
  recording_ = false;
  // A clock reading at or before the start counts as no time, since the unsigned subtraction would
  // otherwise wrap to a huge length.
  const std::uint64_t elapsed = nowMicros > startMicros_ ? nowMicros - startMicros_ : 0;
  // Multiplying before dividing keeps fractions of a second: 2.5 s gives 75 frames, 10 ms gives 0
  // and is raised to 1, and 25 s gives 750 and is cut to 600.
  const std::uint64_t frames = std::clamp<std::uint64_t>(elapsed * kFramesPerSecond / 1'000'000, 1, kMaxFrames);
  std::vector<std::vector<std::uint8_t>> jpegs;
  jpegs.reserve(frames);
  simbody::RgbImage image;
  simbody::SceneState scene{model, settings, 0, 0, true};
  for (std::uint64_t i = 0; i < frames; ++i) {
    scene.frameNumber = i;
    scene.seconds = startSceneSeconds_ + static_cast<double>(i) / kFramesPerSecond;
    renderer_.render(scene, kWidth, kHeight, image);
    std::vector<std::uint8_t> jpeg;
    // One frame that fails to encode abandons the whole movie.
    if (!encoder_.encode(image, 85, jpeg)) return {};
    jpegs.push_back(std::move(jpeg));
  }
  return simbody::makeMotionJpegMov(jpegs, kWidth, kHeight, kFramesPerSecond);
}

std::uint8_t moviePatternByte(std::uint64_t offset) {
  // The second term tells 64 KiB blocks apart: offset * 7 alone repeats every 256 bytes, while
  // here byte 0 is 0 and byte 65536 is 1.
  return static_cast<std::uint8_t>((offset * 7 + offset / 65536) & 0xFF);
}

std::vector<std::uint8_t> moviePattern(std::uint32_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::uint32_t i = 0; i < size; ++i) bytes[i] = moviePatternByte(i);
  return bytes;
}

}  // namespace maid_sim
