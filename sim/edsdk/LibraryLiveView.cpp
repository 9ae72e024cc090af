// Live view: frames are rendered and encoded when the program fetches them. Frame n of a live
// view run belongs to the time start + n x frame period; a fetch before that time waits for it,
// a fetch after it gets the newest frame. With no frame period every fetch gets the next frame.
#include <cstring>

#include "sim/edsdk/Library.h"
#include "sim/edsdk/SettingsText.h"

namespace edsdk_sim {
namespace {

constexpr int kFrameWidth = 960;
constexpr int kFrameHeight = 640;
constexpr int kFrameQuality = 75;
// Scene time per frame when frames are not paced, so the subject still moves between frames.
constexpr double kUnpacedFrameSeconds = 1.0 / 30;

}  // namespace

EdsError Library::createEvfImageRef(EdsStreamRef streamRef, EdsEvfImageRef* image) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::CreateEvfImageRef)) return *error;
  if (image == nullptr) return kEdsErrInvalidPointer;
  const auto* stream = state_.objects.findAs<StreamObject>(streamRef);
  if (stream == nullptr) return kEdsErrInvalidHandle;
  *image = state_.objects.add(EvfImageObject{stream->stream, false, {}, {}});
  return kEdsOk;
}

EdsError Library::downloadEvfImage(EdsCameraRef cameraRef, EdsEvfImageRef imageRef) {
  std::uint64_t generation = 0;
  std::uint64_t frameTime = 0;
  simbody::SceneState scene;
  std::shared_ptr<LiveViewTools> tools;
  std::shared_ptr<Stream> stream;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto error = enter(Call::DownloadEvfImage)) return *error;
    int camera = 0;
    if (const EdsError error = cameraOf(cameraRef, true, camera)) return error;
    const auto* image = state_.objects.findAs<EvfImageObject>(imageRef);
    if (image == nullptr) return kEdsErrInvalidHandle;
    CameraBody& target = body(camera);
    LiveViewState& liveView = target.liveView;
    // Without the PC output, and for the first frames after it is switched on, no frame is
    // ready. Whether a real body answers so, and for how many frames, is not known.
    if (!liveView.on) return kEdsErrNotReady;
    if (liveView.notReadyLeft > 0) {
      --liveView.notReadyLeft;
      return kEdsErrNotReady;
    }
    if (liveView.warmupLeft > 0) {
      --liveView.warmupLeft;
      return kEdsErrNotReady;
    }

    const std::uint64_t period = state_.timing.liveViewFrameMicros;
    const std::uint64_t now = timeline_.nowMicros();
    std::int64_t frame = liveView.lastFrame + 1;
    double seconds = static_cast<double>(liveView.startMicros) / 1e6 + static_cast<double>(frame) * kUnpacedFrameSeconds;
    frameTime = now;
    if (period != 0) {
      const auto newest = static_cast<std::int64_t>((now - liveView.startMicros) / period);
      frame = std::max(frame, newest);
      frameTime = liveView.startMicros + static_cast<std::uint64_t>(frame) * period;
      seconds = static_cast<double>(frameTime) / 1e6;
    }
    liveView.lastFrame = frame;
    liveView.lastSceneSeconds = seconds;
    scene = {target.model, describeSettings(target.properties), static_cast<std::uint64_t>(frame), seconds,
             target.focus.sharpAt(frameTime)};
    generation = state_.generation;
    tools = target.liveViewTools;
    stream = image->stream;
  }

  if (!timeline_.waitUntil(frameTime)) return kEdsErrNotReady;
  {
    std::lock_guard<std::mutex> toolsLock(tools->mutex);
    tools->tools.renderer.render(scene, kFrameWidth, kFrameHeight, tools->frame);
    tools->jpeg.clear();
    if (!tools->tools.encoder.encode(tools->frame, kFrameQuality, tools->jpeg)) return kEdsErrInternal;
    if (const EdsError error = stream->truncate()) return error;
    if (const EdsError error = stream->write(tools->jpeg.data(), tools->jpeg.size())) return error;
  }

  std::lock_guard<std::mutex> lock(mutex_);
  if (generation != state_.generation) return kEdsErrNotInitialized;
  auto* image = state_.objects.findAs<EvfImageObject>(imageRef);
  const auto* cameraObject = state_.objects.findAs<CameraObject>(cameraRef);
  if (image != nullptr && cameraObject != nullptr) {
    image->hasFrame = true;
    image->coordinateSystem = body(cameraObject->camera).coordinateSystem;
    image->zoomRect = body(cameraObject->camera).zoomRect;
  }
  return kEdsOk;
}

void Library::fillFocusInfo(int camera, EdsFocusInfo& info) {
  const CameraBody& target = body(camera);
  if (target.focusOverride) {
    std::memcpy(&info, &*target.focusOverride, sizeof info);
    return;
  }
  const std::uint64_t now = timeline_.nowMicros();
  const double seconds = target.liveView.on ? target.liveView.lastSceneSeconds : static_cast<double>(now) / 1e6;
  describeFocusPoints(target.focus.sharpAt(now), seconds, target.properties.value(kEdsPropEvfAFMode),
                      target.coordinateSystem, info);
}

}  // namespace edsdk_sim
