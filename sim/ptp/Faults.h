// Faults a test sets on an operation code, reached only through the test controls. Each fires
// for a number of times and then clears itself; one call clears them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "sim/ptp/Codes.h"

namespace ptpsim {

struct Fault {
  enum class Kind {
    respond,          // answer `response` instead of doing the operation
    late,             // do it, answer after `delayMillis`
    stall,            // never answer (until the client gives up or the camera is removed)
    breakOffData,     // start the data phase, send `breakAfterBytes` of it, drop the connection
    closeConnection,  // drop the connection without answering
  };
  Kind kind = Kind::respond;
  std::uint16_t response = rc::GeneralError;
  std::uint32_t delayMillis = 0;
  std::size_t breakAfterBytes = 0;
  int times = 1;  // 0: every time until cleared
};

class Faults {
 public:
  void set(std::uint16_t operation, Fault fault) { faults_[operation] = fault; }
  void clear() { faults_.clear(); }
  // The fault that fires for this operation now, counting it down.
  std::optional<Fault> take(std::uint16_t operation) {
    auto it = faults_.find(operation);
    if (it == faults_.end()) return std::nullopt;
    Fault fault = it->second;
    if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
    return fault;
  }

 private:
  std::map<std::uint16_t, Fault> faults_;
};

}  // namespace ptpsim
