// Runs the registered benchmarks repeated and interleaved, and prints each ratio of a measured
// benchmark against its reference from the medians of the same run.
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
  // A benchmark whose median is taken off the measured one first: work inside the measured one
  // that a stand-in does, not the program (a simulated camera rendering its frame). Empty: none.
  std::string without = {};
};

// Parses the command line after our defaults (7 repetitions, random interleaving, aggregates
// only), so that options given on the command line win. False on an unknown option.
bool initialize(int argc, char** argv);

// Runs the benchmarks, reporting on standard error, then prints one line per ratio:
//   ratio <measured> [without <without>] vs <reference> = <value> (goal >= / <= <target>) met | NOT MET;
//     CPU <the same ratio of CPU times>; spread <measured>% vs <reference>% (coefficient of variation of
//     the real times over the repetitions)
// Returns false when a ratio could not be computed.
bool runAndPrintRatios(const std::vector<Ratio>& ratios);

}  // namespace bench
