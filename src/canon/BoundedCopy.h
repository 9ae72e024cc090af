// Copies a text into a fixed buffer, cut to fit and always terminated.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace canon {

// Reads at most `sourceCapacity` characters of `source` (it need not be terminated within them).
inline void copyBounded(char* target, std::size_t targetSize, const char* source, std::size_t sourceCapacity) {
  if (targetSize == 0) return;
  const std::size_t length = std::min(strnlen(source, sourceCapacity), targetSize - 1);
  std::memcpy(target, source, length);
  target[length] = '\0';
}

template <std::size_t TargetSize>
void copyBounded(char (&target)[TargetSize], const char* source, std::size_t sourceCapacity = TargetSize) {
  copyBounded(target, TargetSize, source, sourceCapacity);
}

}  // namespace canon
