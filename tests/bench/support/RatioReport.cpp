/*
 * Collects the medians and standard deviations of the benchmark runs while they are printed, then
 * holds them against goals. initialize() has to run first, since it gives the benchmark library
 * its options, among them the repetitions that yield aggregates. runAndPrintRatios() then runs the
 * benchmarks with a reporter that files the aggregates by name in four maps, and the print
 * functions read those maps once the run is over. A missed goal is only printed; the false result
 * stands for a value that is absent or not positive.
 */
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

// Keeps the console output and remembers each benchmark's medians and standard deviations: its
// own times under its name, its parts under "name:part", its counters under "name/counter".
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Single repetitions are passed over here, but the base class below still gets the whole
      // list for the console.
      if (run.run_type != Run::RT_Aggregate) continue;
      if (run.aggregate_name == "median") remember(run, medians, counterMedians);
      if (run.aggregate_name == "stddev") remember(run, deviations, counterDeviations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Times> medians;
  std::map<std::string, Times> deviations;
  std::map<std::string, double> counterMedians;
  std::map<std::string, double> counterDeviations;

 private:
  static void remember(const Run& run, std::map<std::string, Times>& times, std::map<std::string, double>& counters) {
    // function_name leaves out the arguments, so variants of one benchmark with different
    // arguments share a key and the last one reported stays.
    const std::string& name = run.run_name.function_name;
    // Adjusted times are in the benchmark's own time unit, so both sides of a ratio need the same
    // unit; parts are in seconds.
    times[name] = Times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    for (const auto& [counter, value] : run.counters) {
      counters[name + "/" + counter] = value.value;
      // The last underscore splits the name, so a part may contain underscores itself:
      // "read_all_wall" fills the wall time of "BM_X:read_all".
      const auto suffix = counter.rfind('_');
      if (suffix == std::string::npos) continue;
      Times& part = times[name + ":" + counter.substr(0, suffix)];
      if (counter.substr(suffix) == "_wall") part.wall = value.value;
      if (counter.substr(suffix) == "_cpu") part.cpu = value.value;
    }
  }
};

// An unknown name yields zeros and, unlike operator[], adds no entry to the map.
template <class Value>
Value find(const std::map<std::string, Value>& values, const std::string& name) {
  const auto found = values.find(name);
  return found == values.end() ? Value{} : found->second;
}

const char* goalText(Goal goal) { return goal == Goal::AtLeast ? ">=" : "<="; }

bool meets(Goal goal, double value, double target) { return goal == Goal::AtLeast ? value >= target : value <= target; }

bool printRatio(const MedianReporter& reporter, const Ratio& ratio) {
  const Times measured = find(reporter.medians, ratio.measured);
  const Times reference = find(reporter.medians, ratio.reference);
  // Zero is what find() gives for a missing name, so this check also keeps the divisions below
  // from dividing by zero.
  if (measured.wall <= 0 || measured.cpu <= 0 || reference.wall <= 0 || reference.cpu <= 0) {
    std::fprintf(stderr, "ratio %s vs %s = (not measured)\n", ratio.measured.c_str(), ratio.reference.c_str());
    return false;
  }
  const bool atLeast = ratio.goal == Goal::AtLeast;
  // With 2 for the measured time and 6 for the reference, AtLeast gives 3.00 (three times as fast)
  // and AtMost gives 0.33 (a third of the cost).
  const auto value = [atLeast](double measuredTime, double referenceTime) {
    return atLeast ? referenceTime / measuredTime : measuredTime / referenceTime;
  };
  const double wall = value(measured.wall, reference.wall);
  const double cpu = value(measured.cpu, reference.cpu);
  std::fprintf(stderr, "ratio %s vs %s = wall %.2f cpu %.2f (goal %s %.2f) %s\n", ratio.measured.c_str(),
               ratio.reference.c_str(), wall, cpu, goalText(ratio.goal), ratio.target,
               meets(ratio.goal, cpu, ratio.target) ? "met" : "NOT MET");
  // The spread of the repetitions: standard deviation as a share of the median.
  const Times measuredDeviation = find(reporter.deviations, ratio.measured);
  const Times referenceDeviation = find(reporter.deviations, ratio.reference);
  std::fprintf(stderr, "  spread wall %.1f%% / %.1f%%, cpu %.1f%% / %.1f%%\n",
               100 * measuredDeviation.wall / measured.wall, 100 * referenceDeviation.wall / reference.wall,
               100 * measuredDeviation.cpu / measured.cpu, 100 * referenceDeviation.cpu / reference.cpu);
  return true;
}

bool printFigure(const MedianReporter& reporter, const Figure& figure) {
  const std::string name = figure.benchmark + "/" + figure.counter;
  const auto median = reporter.counterMedians.find(name);
  if (median == reporter.counterMedians.end() || median->second <= 0) {
    std::fprintf(stderr, "figure %s %s = (not measured)\n", figure.benchmark.c_str(), figure.counter.c_str());
    return false;
  }
  std::fprintf(stderr, "figure %s %s = %.1f %s (goal %s %.1f) %s\n", figure.benchmark.c_str(), figure.counter.c_str(),
               median->second, figure.unit.c_str(), goalText(figure.goal), figure.target,
               meets(figure.goal, median->second, figure.target) ? "met" : "NOT MET");
  std::fprintf(stderr, "  spread %.1f%%\n", 100 * find(reporter.counterDeviations, name) / median->second);
  return true;
}

}  // namespace

bool initialize(int argc, char** argv) {
  std::vector<char*> arguments{argv[0]};
  // Static, so that the pointers put into `arguments` stay valid after the return.
  static std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                                   "--benchmark_report_aggregates_only=true"};
  for (std::string& option : defaults) arguments.push_back(option.data());
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  // Initialize() removes the options it knows and lowers `count`; what remains after the program
  // name is unknown.
  return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}

bool runAndPrintRatios(const std::vector<Ratio>& ratios, const std::vector<Figure>& figures) {
  MedianReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bool complete = true;
  // The print call comes first in the &&, so one missing ratio does not silence the lines after
  // it.
  for (const Ratio& ratio : ratios) complete = printRatio(reporter, ratio) && complete;
  for (const Figure& figure : figures) complete = printFigure(reporter, figure) && complete;
  benchmark::Shutdown();
  return complete;
}

}  // namespace bench
