// Runs the registered benchmarks repeated and interleaved, and prints each ratio of a measured
// benchmark against its reference from the medians of the same run, by wall time and by the
// CPU time of the benchmark's thread, with the spread of the repetitions.
#pragma once

#include <string>
#include <vector>

namespace bench {

enum class Goal {
  AtLeast,  // throughput: reference time / measured time, the same work on both sides
  AtMost,   // cost: measured time / reference time
};

struct Ratio {
  std::string measured;
  std::string reference;
  Goal goal;
  double target;
};

// Parses the command line after our defaults (5 repetitions, random interleaving, aggregates
// only), so that options given on the command line win. False on an unknown option.
bool initialize(int argc, char** argv);

// Runs the benchmarks, reporting on standard error, then prints one line per ratio:
//   ratio <measured> vs <reference> = wall <value> cpu <value> (goal >= / <= <target>) met | NOT MET
//     spread wall <measured>% / <reference>%, cpu <measured>% / <reference>%  (stddev / median)
// The goal is judged by CPU time, where another program's load on the machine shows least.
// Returns false when a ratio could not be computed.
bool runAndPrintRatios(const std::vector<Ratio>& ratios);

}  // namespace bench
