// A file name announced by the camera, reduced to a plain name for the current directory.
#pragma once

#include <cstddef>

namespace canon {

// Writes into `out` (at most outSize - 1 characters and a terminating zero) the last part of
// `name` after any '/' or '\', without control characters. Reads at most `nameCapacity`
// characters of `name`. A result that is empty, "." or ".." is replaced by a generated name,
// so the file always lands in the current directory.
void safeBaseName(const char* name, std::size_t nameCapacity, char* out, std::size_t outSize);

}  // namespace canon
