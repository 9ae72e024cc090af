// The standard text form of a time span.
#include "fmx/TimeSpan.h"

#include <cstdio>
#include <cstdlib>

// Splits the tick count into days, time of day and fraction, and appends each part to one buffer;
// -864015000000 ticks give "-1.00:00:01.5000000".
String TTimeSpan::ToString() const {
  // Negating as unsigned also handles the smallest 64-bit value, whose positive counterpart does
  // not fit the signed type.
  const std::uint64_t ticks = ticks_ < 0 ? 0 - static_cast<std::uint64_t>(ticks_) : static_cast<std::uint64_t>(ticks_);
  const std::uint64_t days = ticks / TicksPerDay;
  const std::uint64_t fraction = ticks % TicksPerSecond;
  char text[64];
  int length = std::snprintf(text, sizeof text, "%s", ticks_ < 0 ? "-" : "");
  if (days != 0) length += std::snprintf(text + length, sizeof text - length, "%llu.", static_cast<unsigned long long>(days));
  length += std::snprintf(text + length, sizeof text - length, "%02u:%02u:%02u",
                          static_cast<unsigned>(ticks / TicksPerHour % 24),
                          static_cast<unsigned>(ticks / TicksPerMinute % 60),
                          static_cast<unsigned>(ticks / TicksPerSecond % 60));
  // Padded to seven digits, so 5 ticks read ".0000005".
  if (fraction != 0) std::snprintf(text + length, sizeof text - length, ".%07u", static_cast<unsigned>(fraction));
  return text;
}
