// Memory streams: a block the program fills, read in place by the bitmap decoder; the block is
// the toolkit's reusable picture memory.
#include <algorithm>
#include <cstring>
#include <new>

#include "fmx/BlockCache.h"
#include "fmx/Classes.h"

void TCustomMemoryStream::setMemory(const std::uint8_t* memory, std::int64_t size) {
  memory_ = memory;
  size_ = size;
}

void TCustomMemoryStream::setPosition(std::int64_t position) { position_ = std::max<std::int64_t>(position, 0); }

TMemoryStream::~TMemoryStream() { fmx::giveBlock(buffer_); }

std::int32_t TMemoryStream::Write(const void* buffer, std::int32_t count) {
  if (count <= 0 || buffer == nullptr) return 0;
  const std::int64_t start = Position;
  const std::int64_t end = start + count;
  if (end > capacity_) {
    // Grow geometrically; the new part is written over at once, so it is not cleared.
    const std::int64_t capacity = std::max(end, capacity_ + capacity_ / 2);
    std::uint8_t* grown = fmx::takeBlock(static_cast<std::size_t>(capacity));
    if (grown == nullptr) throw std::bad_alloc();
    if (Size() > 0) std::memcpy(grown, buffer_, static_cast<std::size_t>(Size()));
    if (start > Size()) std::memset(grown + Size(), 0, static_cast<std::size_t>(start - Size()));
    fmx::giveBlock(buffer_);
    buffer_ = grown;
    capacity_ = capacity;
  }
  std::memcpy(buffer_ + start, buffer, static_cast<std::size_t>(count));
  setMemory(buffer_, std::max(Size(), end));
  Position = end;
  return count;
}
