#include "bench/support/RatioReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>

namespace bench {
namespace {

struct Times {
  double wall = 0;
  double cpu = 0;
};

// Keeps the console output and remembers each benchmark's medians and standard deviations.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate) continue;
      const Times times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      if (run.aggregate_name == "median") medians[run.run_name.function_name] = times;
      if (run.aggregate_name == "stddev") deviations[run.run_name.function_name] = times;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Times> medians;
  std::map<std::string, Times> deviations;
};

Times find(const std::map<std::string, Times>& times, const std::string& name) {
  const auto found = times.find(name);
  return found == times.end() ? Times{} : found->second;
}

}  // namespace

bool initialize(int argc, char** argv) {
  std::vector<char*> arguments{argv[0]};
  static std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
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
    const Times measured = find(reporter.medians, ratio.measured);
    const Times reference = find(reporter.medians, ratio.reference);
    if (measured.wall <= 0 || measured.cpu <= 0 || reference.wall <= 0 || reference.cpu <= 0) {
      std::fprintf(stderr, "ratio %s vs %s = (not measured)\n", ratio.measured.c_str(), ratio.reference.c_str());
      complete = false;
      continue;
    }
    const bool atLeast = ratio.goal == Goal::AtLeast;
    const auto value = [atLeast](double measuredTime, double referenceTime) {
      return atLeast ? referenceTime / measuredTime : measuredTime / referenceTime;
    };
    const double wall = value(measured.wall, reference.wall);
    const double cpu = value(measured.cpu, reference.cpu);
    const bool met = atLeast ? cpu >= ratio.target : cpu <= ratio.target;
    std::fprintf(stderr, "ratio %s vs %s = wall %.2f cpu %.2f (goal %s %.2f) %s\n", ratio.measured.c_str(),
                 ratio.reference.c_str(), wall, cpu, atLeast ? ">=" : "<=", ratio.target, met ? "met" : "NOT MET");
    // The spread of the repetitions: standard deviation as a share of the median.
    const Times measuredDeviation = find(reporter.deviations, ratio.measured);
    const Times referenceDeviation = find(reporter.deviations, ratio.reference);
    std::fprintf(stderr, "  spread wall %.1f%% / %.1f%%, cpu %.1f%% / %.1f%%\n",
                 100 * measuredDeviation.wall / measured.wall, 100 * referenceDeviation.wall / reference.wall,
                 100 * measuredDeviation.cpu / measured.cpu, 100 * referenceDeviation.cpu / reference.cpu);
  }
  benchmark::Shutdown();
  return complete;
}

}  // namespace bench
