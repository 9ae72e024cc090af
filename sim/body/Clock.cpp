// The wall clock as a body sees it: monotonic, counted from the body's creation.
#include <chrono>

#include "sim/body/SimBody.h"

namespace simbody {
namespace {

std::uint64_t steadyNanos() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace

RealClock::RealClock() : startNanos_(steadyNanos()) {}

std::uint64_t RealClock::nowMicros() const { return (steadyNanos() - startNanos_) / 1000; }

}  // namespace simbody
