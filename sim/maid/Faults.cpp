// Matching calls against the injected failures and the completion rules.
#include "sim/maid/Faults.h"

namespace maid_sim {
namespace {

bool matches(std::uint32_t wanted, std::uint32_t actual) { return wanted == MAIDSIM_ANY || wanted == actual; }

}  // namespace

std::optional<std::int32_t> Faults::takeCommandFailure(std::uint32_t objectType, std::uint32_t command,
                                                       std::uint32_t param) {
  for (auto it = commandFailures.begin(); it != commandFailures.end(); ++it) {
    if (!matches(it->objectType, objectType) || it->command != command || !matches(it->param, param)) continue;
    const std::int32_t result = it->result;
    // A failure set for a number of calls clears itself after the last one.
    if (it->remaining > 0 && --it->remaining == 0) commandFailures.erase(it);
    return result;
  }
  return std::nullopt;
}

std::optional<CompletionRule> Faults::completionFor(std::uint32_t command, std::uint32_t capability) const {
  // The most specific rule wins: command and capability, command, capability, everything.
  for (const auto& key : {std::pair{command, capability}, std::pair{command, MAIDSIM_ANY},
                          std::pair{MAIDSIM_ANY, capability}, std::pair{MAIDSIM_ANY, MAIDSIM_ANY}}) {
    if (auto found = completion.find(key); found != completion.end()) return found->second;
  }
  return std::nullopt;
}

}  // namespace maid_sim
