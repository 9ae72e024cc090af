// The pieces of one delivery, which the module may hand over out of the order of their offsets
// (each says where it belongs): which stretches have arrived, and for a file written front to
// back, the pieces that came before their turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class DeliveryPieces {
 public:
  // Writes bytes at the end of the file; false when not all of them reached it.
  using Write = std::function<bool(const void* data, std::size_t size)>;

  // Notes the stretch [start, start + length); false when it overlaps one that arrived before.
  bool arrive(std::uint64_t start, std::uint64_t length);

  // Writes the piece when it is the next the file needs, then every kept piece that follows on;
  // a piece ahead of its turn is kept until then. False when a write fails.
  bool writeInOrder(std::uint64_t start, const void* data, std::size_t length, const Write& write);

 private:
  std::map<std::uint64_t, std::uint64_t> arrived_;  // start -> end, stretches joined where they meet
  std::map<std::uint64_t, std::vector<std::uint8_t>> early_;  // by start
  std::uint64_t written_ = 0;
};
