// A file name announced by the camera, reduced to a plain name for the current directory.
#pragma once

#include <cstddef>

namespace canon {

// The longest name a file can have, with its terminating zero.
constexpr std::size_t kFileNameSize = 256;

// Writes into `out` the last part of `name` after any '/' or '\', without control characters;
// reads at most `nameCapacity` characters of `name`. A result that is empty, "." or ".." is
// replaced by a generated name, so the file always lands in the current directory. A leading
// '.' or '-' becomes '_' (no hidden file, nothing read as an option) and a name ending in the
// module extension ".md3" (any case) gets a '_' after it, so the module search never loads it.
// The result keeps its extension when it is cut to 255 bytes or to what `out` holds
// (outSize - 1 characters and a terminating zero).
void safeBaseName(const char* name, std::size_t nameCapacity, char* out, std::size_t outSize);

}  // namespace canon
