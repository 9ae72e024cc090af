// The overlay's built-in 5 x 8 bitmap font: printable ASCII, one bit per pixel.
#pragma once

#include <array>
#include <cstdint>

namespace simbody {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 8;  // the last row is for descenders
inline constexpr char kFirstGlyph = ' ';
inline constexpr char kLastGlyph = '~';

// Row bits of a glyph, top row first; bit 4 is the leftmost column. Characters outside
// ' '..'~' are drawn as '?'.
const std::array<std::uint8_t, kGlyphHeight>& glyphRows(char c);

}  // namespace simbody
