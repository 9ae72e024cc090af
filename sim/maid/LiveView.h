// The camera's live view: frames of the scene at a camera-like size and rate, each behind a
// header that tells the focus area and whether the subject is in focus, and the contrast AF
// that brings it into focus.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/body/SimBody.h"
#include "sim/maid/MaidSim.h"

namespace maid_sim {

// What a frame shows besides the scene, and how its header is laid out.
struct FrameRequest {
  std::uint32_t headerSize = 384;
  std::uint32_t afMode = 0;  // the AF mode value (0 AF-S, 2 AF-F, 3 and 4 manual)
  std::uint32_t afArea = 2;
  std::string model;
  std::string settings;
  std::optional<MaidSimLiveViewHeader> headerOverride;
};

class LiveView {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 424;
  static constexpr int kFramesPerSecond = 30;
  static constexpr std::uint64_t kFramePeriodMicros = 1'000'000 / kFramesPerSecond;
  static constexpr std::uint32_t kSensorWidth = 6000;
  static constexpr std::uint32_t kSensorHeight = 4000;
  static constexpr std::uint32_t kFocusingFrames = 9;

  enum FocusState : std::uint8_t { focusOut = 0, focusing = 1, focusIn = 2 };

  bool on() const { return on_; }
  void start(std::uint64_t nowMicros);
  void stop() { on_ = false; }
  void reset();

  // When the next frame is due, in clock micros: one frame period after the previous one.
  std::int64_t nextFrameDue() const;
  // Renders the frame for the time `atMicros`: the next in sequence, or when paced the one the
  // clock says (frames the camera fell behind on are skipped).
  std::vector<std::uint8_t> takeFrame(const FrameRequest& request, std::uint64_t atMicros, bool paced);

  // False in manual focus, where there is nothing to drive.
  static bool drivesFocus(std::uint32_t afMode);
  bool startContrastAF(std::uint32_t afMode);
  FocusState focusState() const;
  double sceneSeconds() const { return static_cast<double>(frame_) / kFramesPerSecond; }

 private:
  void advanceFocus(std::uint32_t afMode);

  bool on_ = false;
  std::int64_t origin_ = 0;       // clock time of frame 0
  std::uint64_t frame_ = 0;         // the last frame taken
  std::uint64_t focusingUntil_ = 0; // frame at which the contrast AF settles
  std::optional<double> focusedDistance_;
  simbody::SceneRenderer renderer_;
  simbody::JpegEncoder encoder_;
  simbody::RgbImage image_;
};

// How far away the subject is at a scene time: it drifts slowly, so a focus set on it holds for
// a while and is then lost.
double subjectDistance(double seconds);

}  // namespace maid_sim
