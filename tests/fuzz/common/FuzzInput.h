// Camera data taken from a fuzz input, front to back, so that a seed is easy to write: each
// value is the next bytes of the input in the machine's order. Once the input runs out every
// value reads as zero and exhausted() says so.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <typename T>
  T take() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    takeBytes(&value, sizeof value);
    return value;
  }

  bool takeBool() { return (take<std::uint8_t>() & 1) != 0; }

  // A value below `limit` (which must not be 0), from one byte when that is enough.
  std::uint32_t takeBelow(std::uint32_t limit) {
    if (limit <= 0x100) return take<std::uint8_t>() % limit;
    if (limit <= 0x10000) return take<std::uint16_t>() % limit;
    return take<std::uint32_t>() % limit;
  }

  // Copies the next bytes into `out` and zero-fills what the input cannot give; returns the
  // number of bytes that came from the input.
  std::size_t takeBytes(void* out, std::size_t size) {
    const std::size_t available = std::min(size, size_ - offset_);
    if (available > 0) std::memcpy(out, data_ + offset_, available);
    if (available < size) std::memset(static_cast<std::uint8_t*>(out) + available, 0, size - available);
    offset_ += available;
    return available;
  }

  std::size_t remaining() const { return size_ - offset_; }
  bool exhausted() const { return offset_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

}  // namespace fuzz
