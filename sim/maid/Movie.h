// Movie recording: the frames of the recorded time, rendered when recording stops and muxed into
// a Motion-JPEG QuickTime file, as the camera then holds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/body/SimBody.h"

namespace maid_sim {

class MovieRecorder {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;
  static constexpr int kFramesPerSecond = 30;
  // Clips are cut at this length, as cameras cut theirs.
  static constexpr std::uint64_t kMaxFrames = 20 * kFramesPerSecond;

  bool recording() const { return recording_; }
  void start(std::uint64_t nowMicros, double sceneSeconds);
  // At least one frame, however short the recording. Empty when muxing fails.
  std::vector<std::uint8_t> stop(std::uint64_t nowMicros, const std::string& model, const std::string& settings);
  void reset() { recording_ = false; }

 private:
  bool recording_ = false;
  std::uint64_t startMicros_ = 0;
  double startSceneSeconds_ = 0;
  simbody::SceneRenderer renderer_;
  simbody::JpegEncoder encoder_;
};

// Test movies: byte i of the content.
std::uint8_t moviePatternByte(std::uint64_t offset);
std::vector<std::uint8_t> moviePattern(std::uint32_t size);

}  // namespace maid_sim
