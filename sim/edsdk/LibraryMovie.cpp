// Movie recording: 0x510 = 4 starts, 0 stops; starting needs saving to the card and the movie
// output on (whether a real body refuses without them is not known). At the stop the camera
// renders the recording's frames (scene time taken from the frame counter), writes a
// Motion-JPEG QuickTime file to the card and announces it with an object event.
#include <algorithm>
#include <cstdio>

#include "sim/edsdk/Library.h"
#include "sim/edsdk/SettingsText.h"

namespace edsdk_sim {
namespace {

constexpr int kMovieWidth = 960;
constexpr int kMovieHeight = 640;
constexpr int kMovieFramesPerSecond = 30;
constexpr int kMovieQuality = 70;
// Longer recordings keep their first two minutes, which bounds the memory a movie takes.
constexpr std::uint64_t kMaxMovieFrames = 120 * kMovieFramesPerSecond;

}  // namespace

bool Library::stillCurrent(std::uint64_t generation) {
  std::lock_guard<std::mutex> lock(mutex_);
  return generation == state_.generation;
}

EdsError Library::startRecording(int camera) {
  CameraBody& target = body(camera);
  Recording& recording = target.recording;
  if (recording.on) return kEdsOk;
  const bool toCard = (target.properties.value(kEdsPropSaveTo) & kEdsSaveToCamera) != 0;
  const bool outputOn = target.properties.value(kEdsPropEvfOutputDevice) != 0;
  if (!target.recordsAnywhere && (!toCard || !outputOn)) return kEdsErrDeviceBusy;
  recording.on = true;
  recording.startMicros = timeline_.nowMicros();
  return kEdsOk;
}

EdsError Library::stopRecording(int camera) {
  CameraBody& target = body(camera);
  // Whether a real body refuses a stop when nothing records is not known.
  if (!target.recording.on) return target.recordsAnywhere ? kEdsOk : kEdsErrDeviceBusy;
  target.recording.on = false;
  const std::uint64_t stoppedAt = timeline_.nowMicros();
  const std::uint64_t startedAt = target.recording.startMicros;
  const std::uint64_t frameMicros = 1'000'000 / kMovieFramesPerSecond;
  const std::uint64_t frames =
      std::clamp<std::uint64_t>((stoppedAt - startedAt + frameMicros / 2) / frameMicros, 1, kMaxMovieFrames);

  char defaultName[16];
  std::snprintf(defaultName, sizeof defaultName, "MVI_%04d.MOV", target.card.takeFileNumber());
  std::string name = defaultName;
  if (!target.queuedFileNames.empty()) {
    name = std::move(target.queuedFileNames.front());
    target.queuedFileNames.pop_front();
  }
  simbody::SceneState scene{target.model, describeSettings(target.properties), 0, 0, true};
  const Focus focus = target.focus;
  const std::uint64_t generation = state_.generation;
  const std::uint64_t interruptions = timeline_.interruptions();
  const std::uint64_t writtenAt = stoppedAt + state_.timing.movieWriteMicros;

  workerOf(camera).post([=, this, scene = std::move(scene), name = std::move(name)](ImagingTools& tools) mutable {
    std::vector<std::vector<std::uint8_t>> jpegFrames(frames);
    simbody::RgbImage image;
    for (std::uint64_t index = 0; index < frames; ++index) {
      if (index % kMovieFramesPerSecond == 0 && !stillCurrent(generation)) return;  // reset meanwhile
      const std::uint64_t frameTime = startedAt + index * frameMicros;
      scene.frameNumber = index;
      scene.seconds = static_cast<double>(frameTime) / 1e6;
      scene.inFocus = focus.sharpAt(frameTime);
      tools.renderer.render(scene, kMovieWidth, kMovieHeight, image);
      tools.encoder.encode(image, kMovieQuality, jpegFrames[index]);
    }
    auto movie = std::make_shared<const Bytes>(
        simbody::makeMotionJpegMov(jpegFrames, kMovieWidth, kMovieHeight, kMovieFramesPerSecond));
    jpegFrames.clear();
    if (!timeline_.waitUntil(writtenAt, interruptions)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != state_.generation) return;
    const std::uint64_t id = body(camera).card.add(name, FileKind::Movie, FileLocation::Card, std::move(movie));
    // A movie on the card is announced as a new item, not as a transfer request. Which event a
    // real body sends for it is not known.
    postObjectEvent(state_, camera, kEdsObjectEventDirItemCreated, id);
  });
  return kEdsOk;
}

}  // namespace edsdk_sim
