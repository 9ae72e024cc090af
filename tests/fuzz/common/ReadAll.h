// Reads every byte of a buffer the program hands to the window, as the window would, so that a
// sanitizer sees a read past its end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline volatile std::uint8_t readAllSum;

inline void readAll(const void* bytes, std::size_t size) {
  const auto* begin = static_cast<const volatile std::uint8_t*>(bytes);
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + begin[i]);
  readAllSum = sum;
}

}  // namespace fuzz
