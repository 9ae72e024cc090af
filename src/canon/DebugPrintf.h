// Formatted text to the debug output, written as one piece.
#pragma once

namespace canon {

void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace canon
