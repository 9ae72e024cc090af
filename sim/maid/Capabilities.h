// What each kind of object offers: the capability table as the camera describes it, with the
// entries that come and go with live view and movie recording, and the test overrides applied.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "maid/Maid.h"
#include "sim/maid/Faults.h"

namespace maid_sim {

// The object a table is read for, and the camera state that shapes it.
struct TableContext {
  std::uint32_t objectType = 0;
  std::uint32_t objectId = 0;  // for data objects: their data kind
  bool liveView = false;
  bool recording = false;
};

// The table as the object reports it now.
std::vector<MaidCapInfo> capabilityTable(const TableContext& context, const TableOverrides& overrides);
// One entry of it; none when the object does not have the capability now.
std::optional<MaidCapInfo> capabilityEntry(const TableContext& context, const TableOverrides& overrides,
                                           std::uint32_t capability);

}  // namespace maid_sim
