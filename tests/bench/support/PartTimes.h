// Times of one part of a benchmark's iterations, for benchmarks that alternate the program's
// work and its reference inside one loop: a load on the shared machine then falls on both
// alike, instead of on whichever ran while it lasted.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

// Wall and thread CPU time of the work given to `time`, reported as the counters
// "<name>_wall" and "<name>_cpu" in seconds per iteration (a Ratio names them "BM_X:<name>").
class PartTimes {
 public:
  explicit PartTimes(std::string name) : name_(std::move(name)) {}

  template <class Work>
  void time(Work&& work) {
    const double wall = wallSeconds();
    const double cpu = threadCpuSeconds();
    work();
    cpu_ += threadCpuSeconds() - cpu;
    wall_ += wallSeconds() - wall;
  }

  void report(benchmark::State& state) const;

 private:
  static double wallSeconds();
  static double threadCpuSeconds();

  std::string name_;
  double wall_ = 0;
  double cpu_ = 0;
};

}  // namespace bench
