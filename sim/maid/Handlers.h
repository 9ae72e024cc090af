// Capability handlers: what get, set, get-array and start do for each capability, in tables
// kept beside the behaviour they belong to.
#pragma once

#include <cstdint>
#include <span>

#include "sim/maid/Module.h"

namespace maid_sim {

using Handler = Outcome (*)(Module& module, OpenObject& object, const Call& call);

struct CapabilityHandlers {
  std::uint32_t capability;
  Handler get;
  Handler set;
  Handler getArray;
  Handler start;
};

const CapabilityHandlers* findHandlers(std::uint32_t capability);

// The tables, one per concern.
std::span<const CapabilityHandlers> treeHandlers();
std::span<const CapabilityHandlers> settingHandlers();
std::span<const CapabilityHandlers> captureHandlers();
std::span<const CapabilityHandlers> liveViewHandlers();
std::span<const CapabilityHandlers> movieHandlers();

}  // namespace maid_sim
