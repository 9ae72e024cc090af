/*
 * Checks the glyph table through glyphRows, which gives a character's picture as one byte per row.
 * Loops over the printable range test what holds for all glyphs, and a few known shapes pin down
 * the orientation.
 */
#include <gtest/gtest.h>

#include <set>

#include "sim/body/BitmapFont.h"

namespace simbody {
namespace {

int setBits(const std::array<std::uint8_t, kGlyphHeight>& rows) {
  int count = 0;
  for (std::uint8_t row : rows) count += __builtin_popcount(row);
  return count;
}

TEST(BitmapFontTest, SpaceIsBlankAndEveryOtherGlyphIsDrawn) {
  EXPECT_EQ(setBits(glyphRows(' ')), 0);
  for (char c = '!'; c <= kLastGlyph; ++c) EXPECT_GT(setBits(glyphRows(c)), 0) << "glyph '" << c << "'";
}

TEST(BitmapFontTest, GlyphsAreDistinct) {
  std::set<std::array<std::uint8_t, kGlyphHeight>> seen;
  // insert reports false when an equal glyph is already in the set, which names the second of the
  // two.
  for (char c = kFirstGlyph; c <= kLastGlyph; ++c) EXPECT_TRUE(seen.insert(glyphRows(c)).second) << "glyph '" << c << "'";
}

TEST(BitmapFontTest, RowsStayInsideTheGlyphWidth) {
  for (char c = kFirstGlyph; c <= kLastGlyph; ++c) {
    // The shift leaves just the bits outside the glyph: at width 5, 0b11111 gives 0 and 0b100000
    // gives 1.
    for (std::uint8_t row : glyphRows(c)) EXPECT_EQ(row >> kGlyphWidth, 0) << "glyph '" << c << "'";
  }
}

TEST(BitmapFontTest, KnownShapes) {
  // The bar of '-' is the middle row, full width; 'I' is centred.
  const std::array<std::uint8_t, kGlyphHeight> minus{0, 0, 0, 0b11111, 0, 0, 0, 0};
  EXPECT_EQ(glyphRows('-'), minus);
  EXPECT_EQ(glyphRows('|')[3], 0b00100);
  // Descenders use the last row, capitals never do.
  EXPECT_NE(glyphRows('g')[kGlyphHeight - 1], 0);
  EXPECT_EQ(glyphRows('G')[kGlyphHeight - 1], 0);
}

TEST(BitmapFontTest, UnprintableCharactersShowAsQuestionMark) {
  // 0xE9 is negative where char is signed, so the lookup must handle values below the range as
  // well.
  for (char c : {'\0', '\n', '\x7f', static_cast<char>(0xE9)}) EXPECT_EQ(glyphRows(c), glyphRows('?'));
}

}  // namespace
}  // namespace simbody
