// The cameras' clock and every wait the library makes. A real clock sleeps; a manual clock
// jumps to the time waited for, so tests run at full speed and still see time pass.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "sim/body/SimBody.h"

namespace edsdk_sim {

class Timeline {
 public:
  Timeline();

  std::uint64_t nowMicros() const;

  // Returns true when the time was reached, false when interruptWaits() cut the wait short.
  bool waitUntil(std::uint64_t micros);
  // The same for background work noted at `since` (interruptions() when it was posted): false
  // at once when interruptWaits() came since, so work posted before a terminate that only gets
  // to its wait afterwards does not wait either.
  bool waitUntil(std::uint64_t micros, std::uint64_t since);
  std::uint64_t interruptions() const;
  // Ends every wait in progress (reset, terminate): background work then finishes quickly.
  void interruptWaits();

  void useManualClock(std::uint64_t startMicros);
  void useRealClock();
  void advance(std::uint64_t micros);

 private:
  mutable std::mutex mutex_;
  std::condition_variable interrupted_;
  std::unique_ptr<simbody::Clock> clock_;
  simbody::ManualClock* manual_ = nullptr;  // clock_ when it is manual
  std::uint64_t interruptions_ = 0;
};

}  // namespace edsdk_sim
