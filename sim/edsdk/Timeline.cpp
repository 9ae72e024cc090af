// Waiting on the cameras' clock.
#include "sim/edsdk/Timeline.h"

#include <chrono>

namespace edsdk_sim {

// Keeps one clock, real or manual, behind a mutex and lets callers wait for a time on it. A wait
// remembers the interruption count it started from and gives up once interruptWaits() has raised
// it. Because it is a count and not a flag, nothing has to be reset before the next wait.
Timeline::Timeline() : clock_(std::make_unique<simbody::RealClock>()) {}

std::uint64_t Timeline::nowMicros() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clock_->nowMicros();
}

bool Timeline::waitUntil(std::uint64_t micros) { return waitUntil(micros, interruptions()); }

std::uint64_t Timeline::interruptions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return interruptions_;
}

bool Timeline::waitUntil(std::uint64_t micros, std::uint64_t since) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Tested before the time, so an interruption wins even when the time has already been reached.
    if (interruptions_ != since) return false;
    const std::uint64_t now = clock_->nowMicros();
    if (now >= micros) return true;
    if (manual_ != nullptr) {
      // Reached only when the target lies ahead, so this never sets the clock back.
      manual_->setMicros(micros);
      return true;
    }
    // Releases the mutex while sleeping; an early wake-up just goes round the loop and computes
    // the remaining time again.
    interrupted_.wait_for(lock, std::chrono::microseconds(micros - now));
  }
}

void Timeline::interruptWaits() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++interruptions_;
  }
  interrupted_.notify_all();
}

void Timeline::useManualClock(std::uint64_t startMicros) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto manual = std::make_unique<simbody::ManualClock>(startMicros);
  // manual_ borrows the object clock_ owns, so both change under the same lock.
  manual_ = manual.get();
  clock_ = std::move(manual);
}

void Timeline::useRealClock() {
  std::lock_guard<std::mutex> lock(mutex_);
  clock_ = std::make_unique<simbody::RealClock>();
  manual_ = nullptr;
}

void Timeline::advance(std::uint64_t micros) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Does nothing on a real clock.
  if (manual_ != nullptr) manual_->advanceMicros(micros);
}

}  // namespace edsdk_sim
