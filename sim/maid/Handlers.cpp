// Finding a capability's handlers among the tables of each concern.
#include "sim/maid/Handlers.h"

namespace maid_sim {

const CapabilityHandlers* findHandlers(std::uint32_t capability) {
  for (auto table : {treeHandlers(), settingHandlers(), captureHandlers(), liveViewHandlers(), movieHandlers()}) {
    for (const CapabilityHandlers& handlers : table) {
      if (handlers.capability == capability) return &handlers;
    }
  }
  return nullptr;
}

}  // namespace maid_sim
