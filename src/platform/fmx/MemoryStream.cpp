// Memory streams: a block the program fills, read in place by the bitmap decoder.
#include <algorithm>
#include <cstring>

#include "Classes.h"

void TCustomMemoryStream::setMemory(const std::uint8_t* memory, std::int64_t size) {
  memory_ = memory;
  size_ = size;
}

void TCustomMemoryStream::setPosition(std::int64_t position) { position_ = std::max<std::int64_t>(position, 0); }

std::int32_t TMemoryStream::Write(const void* buffer, std::int32_t count) {
  if (count <= 0 || buffer == nullptr) return 0;
  const std::int64_t start = Position;
  const std::int64_t end = start + count;
  if (end > capacity_) {
    // Grow geometrically; the new part is written over at once, so it is not cleared.
    const std::int64_t capacity = std::max(end, capacity_ + capacity_ / 2);
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(capacity));
    if (Size() > 0) std::memcpy(grown.get(), buffer_.get(), static_cast<std::size_t>(Size()));
    if (start > Size()) std::memset(grown.get() + Size(), 0, static_cast<std::size_t>(start - Size()));
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  std::memcpy(buffer_.get() + start, buffer, static_cast<std::size_t>(count));
  setMemory(buffer_.get(), std::max(Size(), end));
  Position = end;
  return count;
}
