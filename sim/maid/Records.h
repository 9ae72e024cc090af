// What the program did to the camera, kept for tests to read back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/maid/MaidSim.h"

namespace maid_sim {

struct Records {
  std::vector<MaidSimCommandRecord> sets;
  std::vector<MaidSimCommandRecord> starts;
  std::vector<std::uint32_t> removedItems;
  std::int64_t lastUserRequestAnswer = -1;
  std::shared_ptr<const std::vector<std::uint8_t>> lastDelivered;  // the last file delivered completely
  std::shared_ptr<const std::vector<std::uint8_t>> lastMovie;  // the last movie recorded
};

}  // namespace maid_sim
