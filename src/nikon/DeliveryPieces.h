// The pieces of one delivery, which the module may hand over out of the order of their offsets
// (each says where it belongs): which stretches have arrived, so that no byte is taken twice.
#pragma once

#include <cstdint>
#include <map>

class DeliveryPieces {
 public:
  // Notes the stretch [start, start + length); false when it overlaps one that arrived before.
  bool arrive(std::uint64_t start, std::uint64_t length);

 private:
  std::map<std::uint64_t, std::uint64_t> arrived_;  // start -> end, stretches joined where they meet
};
