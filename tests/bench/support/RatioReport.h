// Runs the registered benchmarks repeated and interleaved, and prints each ratio of a measured
// benchmark against its reference from the medians of the same run, by wall time and by the
// CPU time of the benchmark's thread, with the spread of the repetitions; and figures a
// benchmark counts itself (frames per second), with their spread.
#pragma once

#include <string>
#include <vector>

namespace bench {

enum class Goal {
  AtLeast,  // ratios: throughput, reference time / measured time (the same work on both sides);
            // figures: the value or more
  AtMost,   // ratios: cost, measured time / reference time; figures: the value or less
};

// `measured` and `reference` name a benchmark ("BM_X": its own times) or a part of one
// ("BM_X:part": its counters part_wall and part_cpu, see PartTimes).
struct Ratio {
  std::string measured;
  std::string reference;
  Goal goal;
  double target;
};

// A counter of a benchmark, judged by its median.
struct Figure {
  std::string benchmark;
  std::string counter;
  std::string unit;
  Goal goal;
  double target;
};

// Parses the command line after our defaults (5 repetitions, random interleaving, aggregates
// only), so that options given on the command line win. False on an unknown option.
bool initialize(int argc, char** argv);

// Runs the benchmarks, reporting on standard error, then prints one line per ratio:
//   ratio <measured> vs <reference> = wall <value> cpu <value> (goal >= / <= <target>) met | NOT MET
//     spread wall <measured>% / <reference>%, cpu <measured>% / <reference>%  (stddev / median)
// and one per figure:
//   figure <benchmark> <counter> = <median> <unit> (goal >= / <= <target>) met | NOT MET
//     spread <stddev / median>%
// Ratio goals are judged by CPU time, where another program's load on the machine shows least.
// Returns false when a ratio or figure could not be computed.
bool runAndPrintRatios(const std::vector<Ratio>& ratios, const std::vector<Figure>& figures = {});

}  // namespace bench
