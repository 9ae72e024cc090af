// Live-view focusing: a focusing cycle (0x102 with 1, then 0) brings the selected focus point
// into focus after the focusing time, and focus holds for a while after the cycle ends. The
// focus information record lists a grid of points; in face-tracking AF the selected point
// follows the subject, in the other AF modes it is the centre point.
#pragma once

#include <cstdint>

#include "edsdk/EdsApi.h"

namespace edsdk_sim {

class Focus {
 public:
  void startCycle(std::uint64_t now, std::uint64_t focusingMicros);
  // Ends the cycle: focus reached by now holds for `holdMicros`; a cycle cut short gains nothing.
  void endCycle(std::uint64_t now, std::uint64_t holdMicros);
  bool sharpAt(std::uint64_t micros) const { return sharpFrom_ <= micros && micros < sharpUntil_; }

 private:
  bool cycleRunning_ = false;
  std::uint64_t sharpFrom_ = 0;
  std::uint64_t sharpUntil_ = 0;
};

inline constexpr int kFocusGridColumns = 7;
inline constexpr int kFocusGridRows = 5;

// The record as the camera reports it for a subject position at `sceneSeconds`.
void describeFocusPoints(bool sharp, double sceneSeconds, EdsUInt32 afMode, EdsSize coordinateSystem,
                         EdsFocusInfo& info);

}  // namespace edsdk_sim
