// The Nikon DSLR's live view, autofocus and movie recording.
#include "sim/ptp/Codes.h"
#include "sim/ptp/NikonCodes.h"
#include "sim/ptp/NikonPersonality.h"

namespace ptpsim {
namespace {

// Runs live view, the focus drive and movie recording as vendor operations on one shared state.
// GetLiveViewImg numbers a frame, renders it through liveViewFrame, puts the header in front and
// caches the result. A movie can start only in live view, and ending live view also ends and keeps
// it. Its frames are rendered when the recording stops, not while it runs. On a paced body times
// come from the core's clock; otherwise a counter advances with each frame.
constexpr std::uint64_t kMirrorMicros = 100'000;
constexpr std::uint64_t kFocusMicros = 300'000;
constexpr std::int64_t kManualFocus = 4;
// An unpaced body records this many frames whatever the time; a paced one what the time gives,
// up to a bound that keeps a forgotten recording from filling memory.
constexpr std::uint64_t kUnpacedMovieFrames = 8;
// Ten seconds at 30 frames a second. The 30 is written out here, so it has to follow
// kFramesPerSecond if that changes.
constexpr std::uint64_t kMostMovieFrames = 10 * 30;

// High byte first: 640 is 0x0280 and is stored as 0x02, 0x80. Bits above the low 16 are dropped,
// and the buffer must already reach offset + 1.
void put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value >> 8);
  bytes[offset + 1] = static_cast<std::uint8_t>(value);
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  put16(bytes, offset, value >> 16);
  put16(bytes, offset + 2, value & 0xFFFF);
}

}  // namespace

bool NikonPersonality::liveViewOn() const { return core_->properties().integer(nikon::prop::LiveViewStatus) == 1; }

void NikonPersonality::setLiveView(bool on) {
  if (liveViewOn() == on) return;
  // The value is written straight into the property, so the event is queued here by hand. The
  // property must be installed, as the result of find is used unchecked.
  core_->properties().find(nikon::prop::LiveViewStatus)->current = std::int64_t{on ? 1 : 0};
  queue(ev::DevicePropChanged, nikon::prop::LiveViewStatus);
  if (on) {
    liveViewStart_ = core_->now();
    framesTaken_ = 0;
    // Numbering starts again at 1, so a frame cached from the previous live view could otherwise
    // match and be sent as new.
    cachedFrameNumber_.reset();
  }
}

void NikonPersonality::resetAfArea() {
  const auto [width, height] = pictureSize();
  // Wide-area and face-priority frames are larger than normal-area and tracking ones.
  const std::int64_t mode = core_->properties().integer(nikon::prop::LiveViewAFArea);
  // A 3008x2000 picture gets an area of 752x500 in modes 0 and 1, and 376x250 in the others.
  const std::uint32_t divisor = (mode == 0 || mode == 1) ? 4 : 8;
  afArea_ = AfArea{width / 2, height / 2, width / divisor, height / divisor};
}

std::uint8_t NikonPersonality::focusState() const {
  if (focusingUntil_ != 0) return 1;
  return focused_ ? 2 : 0;
}

std::uint64_t NikonPersonality::currentFrameNumber() {
  // Without pacing every request moves on by one frame. With pacing, 50 ms after the start gives
  // 50000 * 30 / 1000000 = 1, plus 1: frame 2.
  if (!core_->paced()) return ++framesTaken_;
  // Paced: the frame the clock says, so a client asking faster than the frame rate gets the same one.
  return (core_->now() - liveViewStart_) * kFramesPerSecond / 1'000'000 + 1;
}

std::vector<std::uint8_t> NikonPersonality::liveViewFrame(std::uint64_t frameNumber) {
  simbody::SceneState scene;
  scene.model = core_->model();
  scene.settings = settingsText();
  scene.frameNumber = frameNumber;
  // Time follows from the frame number and not the clock, so frame 30 shows the scene at one
  // second however late it is rendered.
  scene.seconds = static_cast<double>(frameNumber) / kFramesPerSecond;
  scene.inFocus = focusState() == 2;
  simbody::RgbImage image;
  core_->renderer().render(scene, kLiveViewWidth, kLiveViewHeight, image);
  std::vector<std::uint8_t> jpeg;
  core_->encoder().encode(image, 80, jpeg);
  return jpeg;
}

void NikonPersonality::stopMovie(bool keep) {
  if (!recording_) return;
  recording_ = false;
  if (!keep) return;
  std::uint64_t count = kUnpacedMovieFrames;
  if (core_->paced()) {
    // Two seconds of recording give 61 frames, the first one counting at time zero; from just
    // under ten seconds on, the bound of 300 holds.
    count = std::min(kMostMovieFrames, (core_->now() - recordingStart_) * kFramesPerSecond / 1'000'000 + 1);
  }
  std::vector<std::vector<std::uint8_t>> frames;
  // Movie frames draw on the counter that numbers unpaced live view: after live frame 5 a movie
  // takes 6 to 13, and the next live frame is 14.
  for (std::uint64_t i = 0; i < count; ++i) frames.push_back(liveViewFrame(++framesTaken_));
  auto movie = std::make_shared<const std::vector<std::uint8_t>>(
      simbody::makeMotionJpegMov(frames, kLiveViewWidth, kLiveViewHeight, kFramesPerSecond));
  // Raised before nextName reads it, so the file carries the new number.
  ++fileNumber_;
  queue(nikon::ev::MovieRecordComplete, 0);
  if (movie->empty()) return;  // the movie libraries are missing: nothing was written
  queue(ev::ObjectAdded, core_->addToCard(nextName("MOV"), fmt::QuickTime, movie, kLiveViewWidth, kLiveViewHeight));
}

void NikonPersonality::installLiveView(OperationTable& operations) {
  operations[nikon::op::StartLiveView] = [this](const Request&) {
    if (core_->properties().integer(nikon::prop::LiveViewProhibitCondition) != 0) {
      return Reply::error(nikon::rc::InvalidStatus);
    }
    if (core_->busy() || pendingCapture_) return Reply::error(rc::DeviceBusy);
    if (!liveViewOn()) {
      setLiveView(true);
      if (core_->paced()) core_->busyUntil(core_->now() + kMirrorMicros);
    }
    return Reply::ok();
  };

  operations[nikon::op::EndLiveView] = [this](const Request&) {
    if (!liveViewOn()) return Reply::error(nikon::rc::NotLiveView);
    // Done before live view goes off, so a client reads the movie's events ahead of the live view
    // status change.
    stopMovie(true);
    setLiveView(false);
    return Reply::ok();
  };

  operations[nikon::op::GetLiveViewImg] = [this](const Request&) {
    if (!liveViewOn()) return Reply::error(nikon::rc::NotLiveView);
    const std::uint64_t number = currentFrameNumber();
    // An empty cache number differs from any frame number, so the first request renders. On a
    // paced body a changed AF area or focus state shows only from the next frame number.
    if (cachedFrameNumber_ != number) {
      const std::vector<std::uint8_t> jpeg = liveViewFrame(number);
      const auto [width, height] = pictureSize();
      std::vector<std::uint8_t> frame(kLiveViewHeaderSize, 0);
      put16(frame, 0, kLiveViewWidth);
      put16(frame, 2, kLiveViewHeight);
      put16(frame, 4, width);
      put16(frame, 6, height);
      put16(frame, 8, width);
      put16(frame, 10, height);
      put16(frame, 12, width / 2);
      put16(frame, 14, height / 2);
      put16(frame, 16, afArea_.width);
      put16(frame, 18, afArea_.height);
      put16(frame, 20, afArea_.centreX);
      put16(frame, 22, afArea_.centreY);
      frame[28] = focusState();
      frame[29] = static_cast<std::uint8_t>(core_->properties().integer(nikon::prop::LiveViewAFFocus));
      frame[30] = static_cast<std::uint8_t>(core_->properties().integer(nikon::prop::LiveViewAFArea));
      frame[31] = recording_ ? 1 : 0;
      put32(frame, 32, static_cast<std::uint32_t>(number));
      frame.insert(frame.end(), jpeg.begin(), jpeg.end());
      cachedFrame_ = std::move(frame);
      cachedFrameNumber_ = number;
    }
    return Reply::withData(cachedFrame_);
  };

  operations[nikon::op::AfDrive] = [this](const Request&) {
    // Manual focus refuses the drive only during live view; outside it the drive runs in any mode.
    if (core_->properties().integer(nikon::prop::LiveViewAFFocus) == kManualFocus && liveViewOn()) {
      return Reply::error(nikon::rc::InvalidStatus);
    }
    if (core_->busy() || pendingCapture_) return Reply::error(rc::DeviceBusy);
    focused_ = false;
    if (core_->paced()) {
      focusingUntil_ = core_->now() + kFocusMicros;
      core_->busyUntil(focusingUntil_);
    } else {
      focused_ = true;
    }
    return Reply::ok();
  };

  operations[nikon::op::ChangeAfArea] = [this](const Request& request) {
    if (!liveViewOn()) return Reply::error(nikon::rc::NotLiveView);
    const auto [width, height] = pictureSize();
    // Positions count from 0, so a width of 3008 takes 0 to 3007. Only the centre moves; the area
    // keeps its size.
    if (request.param(0) >= width || request.param(1) >= height) return Reply::error(rc::InvalidParameter);
    afArea_.centreX = request.param(0);
    afArea_.centreY = request.param(1);
    focused_ = false;
    return Reply::ok();
  };

  operations[nikon::op::StartMovieRecInCard] = [this](const Request&) {
    if (!liveViewOn()) return Reply::error(nikon::rc::NotLiveView);
    // A paced body is still busy while the mirror moves, so a recording asked for within 100 ms of
    // the live view start is refused.
    if (recording_ || core_->busy() || pendingCapture_) return Reply::error(rc::DeviceBusy);
    recording_ = true;
    recordingStart_ = core_->now();
    queue(nikon::ev::MovieRecordStarted, 0);
    return Reply::ok();
  };

  operations[nikon::op::EndMovieRec] = [this](const Request&) {
    if (!recording_) return Reply::error(nikon::rc::InvalidStatus);
    stopMovie(true);
    return Reply::ok();
  };
}

}  // namespace ptpsim
