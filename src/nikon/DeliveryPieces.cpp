// Placing the pieces of a delivery that come out of order.
#include "nikon/DeliveryPieces.h"

#include <iterator>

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
  if (next != arrived_.end() && next->first == end) {
    joinedEnd = next->second;
    arrived_.erase(next);
  }
  arrived_[start] = joinedEnd;
  return true;
}

bool DeliveryPieces::writeInOrder(std::uint64_t start, const void* data, std::size_t length, const Write& write) {
  if (length == 0) return true;
  if (start != written_) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    early_[start] = std::vector<std::uint8_t>(bytes, bytes + length);
    return true;
  }
  if (!write(data, length)) return false;
  written_ += length;
  for (auto kept = early_.find(written_); kept != early_.end(); kept = early_.find(written_)) {
    const std::vector<std::uint8_t> piece = std::move(kept->second);
    early_.erase(kept);
    if (!write(piece.data(), piece.size())) return false;
    written_ += piece.size();
  }
  return true;
}
