// The reference for file writes: the same bytes with plain write() calls and one fsync, which
// the program must do too before a file takes its name.
#pragma once

#include <cstddef>

namespace bench {

enum class CopyFirst { no, yes };

// Creates `name`, writes `size` bytes in pieces of `piece` bytes (each copied into one buffer
// first with CopyFirst::yes, as a module's piece buffer forces), flushes it to the disk and
// closes it. False when any step fails.
bool writeAndFlush(const char* name, const char* data, std::size_t size, std::size_t piece, CopyFirst copy);

}  // namespace bench
