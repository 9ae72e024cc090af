// The stopwatch, on the steady clock unless a test supplies the time.
#include <chrono>
#include <utility>

#include "fmx/TimeSpan.h"

namespace {

// Adds up 100 ns ticks over the periods between Start and Stop. Every reading goes through
// GetTimeStamp, so a replaced source governs all stopwatches at once.
std::function<std::int64_t()>& timeStampSource() {
  static std::function<std::int64_t()> source;
  return source;
}

}  // namespace

namespace fmx {
void setTimeStampSource(std::function<std::int64_t()> source) { timeStampSource() = std::move(source); }
}  // namespace fmx

std::int64_t TStopwatch::GetTimeStamp() {
  if (const auto& source = timeStampSource()) return source();
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, TTimeSpan::TicksPerSecond>>;
  return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void TStopwatch::Reset() {
  elapsed_ = 0;
  running_ = false;
  startTimeStamp_ = 0;
}

void TStopwatch::Start() {
  // A second Start must not move the start stamp, or the time already running would be lost.
  if (running_) return;
  startTimeStamp_ = GetTimeStamp();
  running_ = true;
}

void TStopwatch::Stop() {
  if (!running_) return;
  elapsed_ += GetTimeStamp() - startTimeStamp_;
  running_ = false;
}

std::int64_t TStopwatch::ElapsedTicks() const {
  // Includes the unfinished period without storing it, so reading never disturbs the measurement.
  return running_ ? elapsed_ + (GetTimeStamp() - startTimeStamp_) : elapsed_;
}
