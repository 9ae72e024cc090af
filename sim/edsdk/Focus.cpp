// Focus state and the focus information record.
#include "sim/edsdk/Focus.h"

#include <cstring>
#include <limits>

#include "sim/body/SimBody.h"

namespace edsdk_sim {
namespace {

// Focus is kept as a time window: startCycle opens it, endCycle limits or empties it, and sharpAt
// only compares a time with its two ends, so no timer runs. describeFocusPoints does not read that
// window; its caller passes in whether focus is sharp, and it fills the record from that, the AF
// mode and the subject's place in the scene.
constexpr EdsUInt32 kAfModeFaceTracking = 2;
constexpr EdsUInt32 kInFocus = 1;
constexpr std::uint64_t kForever = std::numeric_limits<std::uint64_t>::max();

// Strict comparisons: rectangles that only share an edge, such as x 0 to 10 and x 10 to 20, do not
// overlap.
bool overlaps(const EdsRect& a, const EdsRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::int64_t squaredDistance(const EdsRect& rect, std::int64_t x, std::int64_t y) {
  const std::int64_t dx = rect.x + rect.width / 2 - x;
  const std::int64_t dy = rect.y + rect.height / 2 - y;
  return dx * dx + dy * dy;
}

}  // namespace

void Focus::startCycle(std::uint64_t now, std::uint64_t focusingMicros) {
  cycleRunning_ = true;
  sharpFrom_ = now + focusingMicros;
  sharpUntil_ = kForever;  // while the cycle runs, focus stays locked once reached
}

void Focus::endCycle(std::uint64_t now, std::uint64_t holdMicros) {
  // A second end in a row changes nothing, so it cannot prolong the hold.
  if (!cycleRunning_) return;
  cycleRunning_ = false;
  // A cycle started at 1,000,000 with 300,000 to focus is sharp from 1,300,000; ended at 2,000,000
  // with a hold of 3,000,000, it stays sharp until just before 5,000,000.
  if (now >= sharpFrom_) {
    sharpUntil_ = now + holdMicros;
  } else {
    // Equal ends make an empty window, so sharpAt is false for every time.
    sharpFrom_ = sharpUntil_ = 0;
  }
}

void describeFocusPoints(bool sharp, double sceneSeconds, EdsUInt32 afMode, EdsSize coordinateSystem,
                         EdsFocusInfo& info) {
  std::memset(&info, 0, sizeof info);
  const std::int32_t width = coordinateSystem.width;
  const std::int32_t height = coordinateSystem.height;
  info.imageArea = {0, 0, width, height};

  const simbody::NormRect subjectNorm = simbody::subjectRect(sceneSeconds);
  const EdsRect subject{static_cast<std::int32_t>(subjectNorm.x * width), static_cast<std::int32_t>(subjectNorm.y * height),
                        static_cast<std::int32_t>(subjectNorm.width * width),
                        static_cast<std::int32_t>(subjectNorm.height * height)};
  const std::int64_t subjectX = subject.x + subject.width / 2;
  const std::int64_t subjectY = subject.y + subject.height / 2;
  const bool tracking = afMode == kAfModeFaceTracking;

  // Row 2, column 3 of the grid: 2 * 7 + 3 = 17. Outside tracking this stays the selected point.
  int selected = (kFocusGridRows / 2) * kFocusGridColumns + kFocusGridColumns / 2;
  for (int row = 0; row < kFocusGridRows; ++row) {
    for (int column = 0; column < kFocusGridColumns; ++column) {
      const int index = row * kFocusGridColumns + column;
      EdsFocusPoint& point = info.points[index];
      point.valid = 1;
      // At width 6000, column 3 starts at 6000 * 4 / 8 - 300 = 2700 and is 600 wide, which puts
      // its centre at 3000.
      point.rect = {width * (column + 1) / (kFocusGridColumns + 1) - width / 20,
                    height * (row + 1) / (kFocusGridRows + 1) - height / 20, width / 10, height / 10};
      if (tracking && squaredDistance(point.rect, subjectX, subjectY) <
                          squaredDistance(info.points[selected].rect, subjectX, subjectY)) {
        selected = index;
      }
    }
  }
  info.pointCount = kFocusGridColumns * kFocusGridRows;
  info.points[selected].selected = 1;
  // Without focus the record still names a selected point, but every focusState keeps the 0 from
  // the memset.
  if (!sharp) return;
  info.points[selected].focusState = kInFocus;
  if (!tracking) return;
  // Tracking focus covers the whole subject: every point on it is sharp too.
  for (EdsUInt32 index = 0; index < info.pointCount; ++index) {
    if (overlaps(info.points[index].rect, subject)) info.points[index].focusState = kInFocus;
  }
}

}  // namespace edsdk_sim
