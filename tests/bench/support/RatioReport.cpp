#include "bench/support/RatioReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>

namespace bench {
namespace {

// Keeps the console output and remembers each benchmark's median real time.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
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
    std::fprintf(stderr, "ratio %s vs %s = %.2f (goal %s %.2f) %s\n", measuredName.c_str(), ratio.reference.c_str(),
                 value, atLeast ? ">=" : "<=", ratio.target, met ? "met" : "NOT MET");
  }
  benchmark::Shutdown();
  return complete;
}

}  // namespace bench
