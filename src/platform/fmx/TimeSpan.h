// Time spans in ticks of 100 ns, and the stopwatch that measures them.
#pragma once

#include <cstdint>
#include <functional>

#include "fmx/SysUtils.h"

class TTimeSpan {
 public:
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

  explicit TTimeSpan(std::int64_t ticks = 0) : ticks_(ticks) {}

  std::int64_t Ticks() const { return ticks_; }

  // "hh:mm:ss", preceded by "d." when there are days and followed by ".fffffff" (ticks) when
  // there is a fraction of a second; a negative span starts with "-".
  String ToString() const;

 private:
  std::int64_t ticks_;
};

// Measures elapsed time: 64-bit elapsed ticks, a running flag and the time stamp it started at.
class TStopwatch {
 public:
  static TStopwatch Create() { return TStopwatch(); }
  // The current time stamp in ticks of 100 ns.
  static std::int64_t GetTimeStamp();

  void Reset();
  void Start();
  void Stop();
  bool IsRunning() const { return running_; }
  std::int64_t ElapsedTicks() const;
  TTimeSpan Elapsed() const { return TTimeSpan(ElapsedTicks()); }

 private:
  std::int64_t elapsed_ = 0;
  bool running_ = false;
  std::int64_t startTimeStamp_ = 0;
};

namespace fmx {
// Test hook: where stopwatches read the time (ticks of 100 ns). An empty function restores the
// steady clock.
void setTimeStampSource(std::function<std::int64_t()> source);
}  // namespace fmx
