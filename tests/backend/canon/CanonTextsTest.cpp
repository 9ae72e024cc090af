// The Canon value names: ISO, image quality, white balance and AF mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "canon/CanonTexts.h"

namespace {

// Checks the texts that canon::CanonTexts functions give for raw property values. The helper packs
// the six parts of an image quality into one number, with the first picture in the upper 16 bits
// and the second in the lower 16. The quality tests format such numbers into a row, while the ISO,
// white balance and AF mode tests look up single values. Values without a name are tested as well,
// since they must give a fixed text.
constexpr std::uint32_t quality(std::uint32_t size, std::uint32_t kind, std::uint32_t compression,
                                std::uint32_t secondSize, std::uint32_t secondKind, std::uint32_t secondCompression) {
  // For example, quality(14, 1, 2, 16, 1, 5) is 0x0E121015: 0E, 1 and 2 for the first picture,
  // then 10, 1 and 5 for the second.
  return size << 24 | kind << 20 | compression << 16 | secondSize << 8 | secondKind << 4 | secondCompression;
}

struct QualityCase {
  const char* name;
  std::uint32_t value;
  const char* text;
};

class QualityTextTest : public ::testing::TestWithParam<QualityCase> {};

TEST_P(QualityTextTest, FormatsThePartsOfTheValue) {
  char row[200];
  canon::formatQualityText(GetParam().value, row);
  EXPECT_STREQ(row, GetParam().text);
}

// A second size of 0x1F means there is no second picture, so the " + " part is left out whatever
// its kind and compression are. Parts with an empty name still keep their separators, which is why
// EmptyRows gives two spaces. A part outside its table becomes "N/A" without affecting the others.
INSTANTIATE_TEST_SUITE_P(
    Values, QualityTextTest,
    ::testing::Values(QualityCase{"LargeJpegFine", quality(0, 1, 3, 0x1F, 0xF, 0xF), "Large JPEG Fine"},
                      QualityCase{"RawPlusJpeg", quality(0, 6, 4, 0, 1, 3), "Large CR2 Loseless + Large JPEG Fine"},
                      QualityCase{"SmallSizes", quality(14, 1, 2, 16, 1, 5), "Small1 JPEG Normal + Small3 JPEG Superfine"},
                      QualityCase{"EmptyRows", quality(3, 0, 0, 0x1F, 0, 0), "  "},
                      QualityCase{"SizeBeyondTable", quality(20, 1, 3, 0x1F, 0, 0), "N/A JPEG Fine"},
                      QualityCase{"KindAndCompressionBeyondTables", quality(1, 9, 12, 2, 15, 7),
                                  "Medium N/A N/A + Small N/A N/A"}),
    [](const ::testing::TestParamInfo<QualityCase>& info) { return info.param.name; });

TEST(IsoTextTest, NamesListedValuesAndNAForOthers) {
  EXPECT_STREQ(canon::isoText(0x00), "Auto");
  EXPECT_STREQ(canon::isoText(0x28), "6");
  EXPECT_STREQ(canon::isoText(0x48), "100");
  EXPECT_STREQ(canon::isoText(0x75), "5000");
  EXPECT_STREQ(canon::isoText(0xA8), "409600");
  // 0x83 lies between listed values, so being within the range is not enough to get a name.
  EXPECT_STREQ(canon::isoText(0x83), "N/A");
  EXPECT_STREQ(canon::isoText(0xB0), "N/A");
  EXPECT_STREQ(canon::isoText(0xFFFFFFFF), "N/A");
}

TEST(WhiteBalanceTextTest, RowsByValueWithEmptyGaps) {
  EXPECT_STREQ(canon::whiteBalanceText(0), "Auto");
  EXPECT_STREQ(canon::whiteBalanceText(3), "Tangsten");
  EXPECT_STREQ(canon::whiteBalanceText(7), "");
  EXPECT_STREQ(canon::whiteBalanceText(15), "WhitePaper2");
  EXPECT_STREQ(canon::whiteBalanceText(23), "AwbWhite");
  // 24 is the last row and is empty, while 25 and -1 lie outside the table. Gaps give an empty
  // text and outside values "N/A", so callers can meet both.
  EXPECT_STREQ(canon::whiteBalanceText(24), "");
  EXPECT_STREQ(canon::whiteBalanceText(25), "N/A");
  EXPECT_STREQ(canon::whiteBalanceText(-1), "N/A");
}

TEST(AFModeTextTest, RowsByValue) {
  EXPECT_STREQ(canon::afModeText(0), "Quick");
  EXPECT_STREQ(canon::afModeText(6), "LiveSingleExpandSurround");
  EXPECT_STREQ(canon::afModeText(10), "Spot");
  // 10 is the last row; the values just past it and below zero must not be used as an index.
  EXPECT_STREQ(canon::afModeText(11), "N/A");
  EXPECT_STREQ(canon::afModeText(-3), "N/A");
}

}  // namespace
