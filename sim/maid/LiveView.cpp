// Live view frames and the focus they report.
//
// Image layout: a header of `headerSize` bytes (384 for camera type 69), then the JPEG frame.
// Header fields, multi-byte ones big-endian; a field that does not fit a shorter header is left out:
//   0  u32 JPEG length          4  u16 frame width       6  u16 frame height
//   8  u16 width numerator (frame width)     10 u16 height numerator (frame height)
//   12 u16 width denominator (sensor width)  14 u16 height denominator (sensor height)
//   16 u16 focus area centre x   18 u16 centre y   (sensor coordinates)
//   24 u16 focus area width      26 u16 height     (sensor coordinates)
//   48 u8 focus state (0 out of focus, 1 focusing, 2 in focus)
//   49 u8 AF mode value   50 u8 AF area value   52 u32 frame number
// The focus area's size in frame pixels is therefore area × numerator ÷ denominator.
#include "sim/maid/LiveView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace maid_sim {
namespace {

constexpr double kFocusTolerance = 0.06;
constexpr double kDriftPeriodSeconds = 20.0;

void put16(std::vector<std::uint8_t>& header, std::size_t offset, std::uint32_t value) {
  if (offset + 2 > header.size()) return;
  header[offset] = static_cast<std::uint8_t>(value >> 8);
  header[offset + 1] = static_cast<std::uint8_t>(value);
}

void put32(std::vector<std::uint8_t>& header, std::size_t offset, std::uint32_t value) {
  put16(header, offset, value >> 16);
  put16(header, offset + 2, value & 0xFFFF);
}

void put8(std::vector<std::uint8_t>& header, std::size_t offset, std::uint32_t value) {
  if (offset < header.size()) header[offset] = static_cast<std::uint8_t>(value);
}

struct AreaSize {
  std::uint32_t width;
  std::uint32_t height;
};

// Face recognition, wide and normal area, in sensor coordinates.
AreaSize focusArea(std::uint32_t afArea) {
  switch (afArea) {
    case 0: return {800, 800};
    case 1: return {1200, 800};
    default: return {600, 400};
  }
}

bool isManual(std::uint32_t afMode) { return afMode == 3 || afMode == 4; }

}  // namespace

double subjectDistance(double seconds) {
  return 2.5 + 0.3 * std::sin(2 * std::numbers::pi * seconds / kDriftPeriodSeconds);
}

void LiveView::reset() {
  on_ = false;
  origin_ = 0;
  frame_ = 0;
  focusingUntil_ = 0;
  focusedDistance_.reset();
}

void LiveView::start(std::uint64_t nowMicros) {
  if (on_) return;
  on_ = true;
  // The frame counter runs on across sessions; its time origin moves so that the next frame
  // is due one period from now.
  origin_ = static_cast<std::int64_t>(nowMicros) - static_cast<std::int64_t>(frame_ * kFramePeriodMicros);
}

std::int64_t LiveView::nextFrameDue() const {
  return origin_ + static_cast<std::int64_t>((frame_ + 1) * kFramePeriodMicros);
}

bool LiveView::drivesFocus(std::uint32_t afMode) { return !isManual(afMode); }

bool LiveView::startContrastAF(std::uint32_t afMode) {
  if (!drivesFocus(afMode)) return false;
  focusingUntil_ = frame_ + kFocusingFrames;
  focusedDistance_.reset();
  return true;
}

void LiveView::advanceFocus(std::uint32_t afMode) {
  if (focusingUntil_ != 0 && frame_ >= focusingUntil_) {
    focusingUntil_ = 0;
    focusedDistance_ = subjectDistance(sceneSeconds());
  }
  // Full-time AF keeps following the subject once it has found it.
  if (afMode == 2 && focusedDistance_) focusedDistance_ = subjectDistance(sceneSeconds());
}

LiveView::FocusState LiveView::focusState() const {
  if (focusingUntil_ != 0) return focusing;
  if (focusedDistance_ && std::abs(subjectDistance(sceneSeconds()) - *focusedDistance_) < kFocusTolerance) {
    return focusIn;
  }
  return focusOut;
}

std::vector<std::uint8_t> LiveView::takeFrame(const FrameRequest& request, std::uint64_t atMicros, bool paced) {
  const std::int64_t sinceOrigin = static_cast<std::int64_t>(atMicros) - origin_;
  const std::uint64_t byClock = sinceOrigin > 0 ? static_cast<std::uint64_t>(sinceOrigin) / kFramePeriodMicros : 0;
  frame_ = paced ? std::max(frame_ + 1, byClock) : frame_ + 1;
  advanceFocus(request.afMode);
  const FocusState state = focusState();

  simbody::SceneState scene;
  scene.model = request.model;
  scene.settings = request.settings;
  scene.frameNumber = frame_;
  scene.seconds = sceneSeconds();
  scene.inFocus = state == focusIn;
  renderer_.render(scene, kWidth, kHeight, image_);
  std::vector<std::uint8_t> jpeg;
  encoder_.encode(image_, 80, jpeg);

  const AreaSize area = focusArea(request.afArea);
  MaidSimLiveViewHeader fields{kWidth, kHeight, kSensorWidth, kSensorHeight, static_cast<std::uint16_t>(area.width),
                               static_cast<std::uint16_t>(area.height), state};
  if (request.headerOverride) {
    const std::int32_t ownState = fields.focusState;
    fields = *request.headerOverride;
    if (fields.focusState < 0) fields.focusState = ownState;
  }
  std::vector<std::uint8_t> image(request.headerSize, 0);
  put32(image, 0, static_cast<std::uint32_t>(jpeg.size()));
  put16(image, 4, kWidth);
  put16(image, 6, kHeight);
  put16(image, 8, fields.widthNumerator);
  put16(image, 10, fields.heightNumerator);
  put16(image, 12, fields.widthDenominator);
  put16(image, 14, fields.heightDenominator);
  put16(image, 16, kSensorWidth / 2);
  put16(image, 18, kSensorHeight / 2);
  put16(image, 24, fields.areaWidth);
  put16(image, 26, fields.areaHeight);
  put8(image, 48, static_cast<std::uint32_t>(fields.focusState));
  put8(image, 49, request.afMode);
  put8(image, 50, request.afArea);
  put32(image, 52, static_cast<std::uint32_t>(frame_));
  image.insert(image.end(), jpeg.begin(), jpeg.end());
  return image;
}

}  // namespace maid_sim
