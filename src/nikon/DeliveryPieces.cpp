// Which stretches of a delivery have arrived.
#include "nikon/DeliveryPieces.h"

#include <iterator>

// Held stretches never overlap or touch, so comparing a new one with its neighbour on either side
// finds any overlap before the map changes.
bool DeliveryPieces::arrive(std::uint64_t start, std::uint64_t length) {
  if (length == 0) return true;
  const std::uint64_t end = start + length;
  auto next = arrived_.lower_bound(start);
  if (next != arrived_.end() && next->first < end) return false;
  if (next != arrived_.begin()) {
    auto previous = std::prev(next);
    if (previous->second > start) return false;
    // Joined with the stretch it follows.
    if (previous->second == start) {
      start = previous->first;
      arrived_.erase(previous);
    }
  }
  std::uint64_t joinedEnd = end;
  // With 0-10 and 20-30 held, 10-20 has by now taken start 0; here it takes end 30, leaving 0-30.
  if (next != arrived_.end() && next->first == end) {
    joinedEnd = next->second;
    arrived_.erase(next);
  }
  arrived_[start] = joinedEnd;
  return true;
}
