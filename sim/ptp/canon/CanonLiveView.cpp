// The Canon EOS body's live view (viewfinder data while the PC is an output device), its
// autofocus run, and movies recorded onto the card.
#include <algorithm>

#include "sim/ptp/Codes.h"
#include "sim/ptp/Wire.h"
#include "sim/ptp/canon/CanonCodes.h"
#include "sim/ptp/canon/CanonPersonality.h"

namespace ptpsim {
namespace {

// Viewfinder data blocks: a length (with its own 8 bytes) and a kind; kind 1 is the JPEG.
constexpr std::uint32_t kJpegBlock = 1;
// Distinct movie frames rendered at most: longer movies repeat them.
constexpr std::uint64_t kDistinctMovieFrames = 30;
constexpr std::uint64_t kLongestMovieFrames = 2 * 60 * 30;

}  // namespace

void CanonPersonality::installLiveView(OperationTable& operations) {
  operations[canon::op::GetViewFinderData] = [this](const Request&) { return viewFinderData(); };
  operations[canon::op::DoAf] = [this](const Request&) {
    if (remoteMode_ == 0) return Reply::error(rc::GeneralError);
    if (exposureDue_) return Reply::error(rc::DeviceBusy);
    focusNow();
    return Reply::ok();
  };
  operations[canon::op::AfCancel] = [this](const Request&) {
    focusingUntil_ = 0;
    return Reply::ok();
  };
}

std::vector<std::uint8_t> CanonPersonality::renderFrame(int width, int height, int quality) {
  simbody::RgbImage image;
  simbody::SceneState scene;
  scene.model = core_->model();
  scene.settings = settingsText();
  scene.frameNumber = frames_++;
  scene.seconds = static_cast<double>(core_->now()) / 1e6;
  scene.inFocus = focused_;
  core_->renderer().render(scene, width, height, image);
  std::vector<std::uint8_t> jpeg;
  core_->encoder().encode(image, quality, jpeg);
  return jpeg;
}

Reply CanonPersonality::viewFinderData() {
  const PropertyTable& properties = core_->properties();
  // No frame for the PC unless live view runs with the PC among its output devices.
  if (properties.integer(canon::prop::EVFMode) != 1 ||
      (properties.integer(canon::prop::EVFOutputDevice) & canon::kOutputPC) == 0) {
    return Reply::error(canon::kNotReady);
  }
  const std::vector<std::uint8_t> jpeg = renderFrame(kLiveViewWidth, kLiveViewHeight, 75);
  DataWriter writer;
  writer.u32(static_cast<std::uint32_t>(8 + jpeg.size()));
  writer.u32(kJpegBlock);
  writer.bytes(jpeg.data(), jpeg.size());
  return Reply::withData(writer.take());
}

void CanonPersonality::startMovie() {
  recording_ = true;
  recordingStart_ = core_->now();
}

void CanonPersonality::stopMovie(bool keep) {
  if (!recording_) return;
  recording_ = false;
  if (!keep) return;
  std::uint64_t frames = movieFrames_ != 0 ? movieFrames_ : (core_->now() - recordingStart_) * kFramesPerSecond / 1'000'000;
  frames = std::clamp<std::uint64_t>(frames, 1, kLongestMovieFrames);
  std::vector<std::vector<std::uint8_t>> distinct;
  for (std::uint64_t i = 0; i < std::min(frames, kDistinctMovieFrames); ++i)
    distinct.push_back(renderFrame(kLiveViewWidth, kLiveViewHeight, 80));
  std::vector<std::vector<std::uint8_t>> all;
  all.reserve(frames);
  for (std::uint64_t i = 0; i < frames; ++i) all.push_back(distinct[i % distinct.size()]);
  auto movie = std::make_shared<std::vector<std::uint8_t>>(
      simbody::makeMotionJpegMov(all, kLiveViewWidth, kLiveViewHeight, kFramesPerSecond));
  if (movie->empty()) return;
  ++fileNumber_;
  char name[32];
  std::snprintf(name, sizeof name, "MVI_%04u.MOV", static_cast<unsigned>(fileNumber_ % 10000));
  const std::uint32_t handle = core_->addToCard(name, fmt::QuickTime, std::move(movie), kLiveViewWidth, kLiveViewHeight);
  announce(handle, true);
}

}  // namespace ptpsim
