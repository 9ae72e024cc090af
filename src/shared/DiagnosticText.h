// Text helpers both back ends share: formatted debug output, and bounded copies of texts that
// come from a camera into the program's fixed buffers.
#pragma once

#include <cstddef>

// Formats and writes the text to the debug output as one piece.
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies at most `sourceCapacity` characters of `source` (which need not be terminated within
// them) into `target`, cut to fit and always terminated.
void copyText(char* target, std::size_t targetSize, const char* source, std::size_t sourceCapacity);

template <std::size_t TargetSize>
void copyText(char (&target)[TargetSize], const char* source, std::size_t sourceCapacity = TargetSize) {
  copyText(target, TargetSize, source, sourceCapacity);
}
