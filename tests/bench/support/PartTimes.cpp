/*
 * Sums of wall and CPU seconds collected by time() come from two clock reads here, and report()
 * turns them into averages over the benchmark's iterations.
 */
#include "bench/support/PartTimes.h"

#include <ctime>

namespace bench {
namespace {

double seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

double PartTimes::wallSeconds() { return seconds(CLOCK_MONOTONIC); }

double PartTimes::threadCpuSeconds() { return seconds(CLOCK_THREAD_CPUTIME_ID); }

void PartTimes::report(benchmark::State& state) const {
  // kAvgIterations divides by the iteration count: a sum of 0.5 over 100 iterations shows as
  // 0.005.
  state.counters[name_ + "_wall"] = benchmark::Counter(wall_, benchmark::Counter::kAvgIterations);
  state.counters[name_ + "_cpu"] = benchmark::Counter(cpu_, benchmark::Counter::kAvgIterations);
}

}  // namespace bench
