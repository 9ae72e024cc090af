// How long a file name may be, and where a longer one can be cut.
#pragma once

#include <cstddef>
#include <string>

// The longest file name the file systems take, in bytes.
constexpr std::size_t kLongestFileName = 255;

// Where to cut `text` so that at most `limit` bytes stay, never through a UTF-8 character. Bytes
// that start no UTF-8 character at all are cut where the limit falls, never to nothing.
std::size_t fileNameCut(const std::string& text, std::size_t limit);
