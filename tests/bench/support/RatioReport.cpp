#include "bench/support/RatioReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>

namespace bench {
namespace {

// Keeps the console output and remembers each benchmark's median real and CPU time, and their
// spread over the repetitions (coefficient of variation).
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate) continue;
      if (run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        cpuMedians[run.run_name.function_name] = run.GetAdjustedCPUTime();
      } else if (run.aggregate_name == "cv") {
        // A fraction, not a time: no time unit applies.
        spreads[run.run_name.function_name] = run.real_accumulated_time;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
  std::map<std::string, double> cpuMedians;
  std::map<std::string, double> spreads;
};

}  // namespace

bool initialize(int argc, char** argv) {
  std::vector<char*> arguments{argv[0]};
  static std::string defaults[] = {"--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true",
                                   "--benchmark_report_aggregates_only=true"};
  for (std::string& option : defaults) arguments.push_back(option.data());
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}

bool runAndPrintRatios(const std::vector<Ratio>& ratios) {
  MedianReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bool complete = true;
  for (const Ratio& ratio : ratios) {
    const auto median = [&reporter](const std::string& name) {
      const auto found = reporter.medians.find(name);
      return found == reporter.medians.end() ? 0.0 : found->second;
    };
    const double without = ratio.without.empty() ? 0.0 : median(ratio.without);
    const double measuredTime = median(ratio.measured) - without;
    const double referenceTime = median(ratio.reference);
    const std::string measuredName = ratio.measured + (ratio.without.empty() ? "" : " without " + ratio.without);
    if (measuredTime <= 0 || referenceTime <= 0 || (!ratio.without.empty() && without <= 0)) {
      std::fprintf(stderr, "ratio %s vs %s = (not measured)\n", measuredName.c_str(), ratio.reference.c_str());
      complete = false;
      continue;
    }
    const bool atLeast = ratio.goal == Goal::AtLeast;
    const double value = atLeast ? referenceTime / measuredTime : measuredTime / referenceTime;
    const bool met = atLeast ? value >= ratio.target : value <= ratio.target;
    const auto cpu = [&reporter](const std::string& name) {
      const auto found = reporter.cpuMedians.find(name);
      return found == reporter.cpuMedians.end() ? 0.0 : found->second;
    };
    const auto spread = [&reporter](const std::string& name) {
      const auto found = reporter.spreads.find(name);
      return found == reporter.spreads.end() ? 0.0 : found->second * 100;
    };
    const double measuredCpu = cpu(ratio.measured) - (ratio.without.empty() ? 0.0 : cpu(ratio.without));
    const double referenceCpu = cpu(ratio.reference);
    const double cpuValue = measuredCpu <= 0 || referenceCpu <= 0 ? 0.0
                            : atLeast                            ? referenceCpu / measuredCpu
                                                                 : measuredCpu / referenceCpu;
    std::fprintf(stderr, "ratio %s vs %s = %.2f (goal %s %.2f) %s; CPU %.2f; spread %.1f%% vs %.1f%%\n",
                 measuredName.c_str(), ratio.reference.c_str(), value, atLeast ? ">=" : "<=", ratio.target,
                 met ? "met" : "NOT MET", cpuValue, spread(ratio.measured), spread(ratio.reference));
  }
  benchmark::Shutdown();
  return complete;
}

}  // namespace bench
