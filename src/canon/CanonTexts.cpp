/*
 * Turns Canon property values into display text. ISO values are looked up in a list of pairs,
 * while white balance and AF mode values index their tables directly after a range check. An image
 * quality value is split into bit fields, each indexing a table of its own, for one image or two.
 */
#include "canon/CanonTexts.h"

#include <cstdio>

namespace canon {
namespace {

struct IsoName {
  std::uint32_t value;
  const char* text;
};

// The values have gaps, so each is stored beside its text and searched for instead of serving as
// an index.
constexpr IsoName kIsoNames[] = {
    {0x00, "Auto"},  {0x28, "6"},     {0x30, "12"},     {0x38, "25"},     {0x40, "50"},     {0x48, "100"},
    {0x4B, "125"},   {0x4D, "160"},   {0x50, "200"},    {0x53, "250"},    {0x55, "320"},    {0x58, "400"},
    {0x5B, "500"},   {0x5D, "640"},   {0x60, "800"},    {0x63, "1000"},   {0x65, "1250"},   {0x68, "1600"},
    {0x6B, "2000"},  {0x6D, "2500"},  {0x70, "3200"},   {0x73, "4000"},   {0x75, "5000"},   {0x78, "6400"},
    {0x7B, "8000"},  {0x7D, "10000"}, {0x80, "12800"},  {0x88, "25600"},  {0x90, "51200"},  {0x98, "102400"},
    {0xA0, "204800"}, {0xA8, "409600"},
};

// Image quality parts, rows of 10 characters; an empty row is a value without a name.
constexpr char kQualitySizes[][10] = {
    "Large", "Medium", "Small", "", "", "Medium 1", "Medium 2", "", "", "",
    "",      "",       "",      "", "Small1", "Small2", "Small3", "",
};
// The 4-bit field reaches 15 but there are 8 rows, so kinds 8 to 15 read as "N/A", while an empty
// row such as 3 gives an empty text.
constexpr char kQualityKinds[][10] = {"", "JPEG", "CRW", "", "RAW", "", "CR2", ""};
constexpr char kQualityCompressions[][10] = {"", "", "Normal", "Fine", "Loseless", "Superfine", ""};

constexpr char kWhiteBalances[25][12] = {
    "Auto",   "Daylight", "Cloud",  "Tangsten",    "Fluorescent", "Strobe",      "WhitePaper",
    "",       "Shade",    "ColorTemp", "PCSet1",   "PCSet2",      "PCSet3",      "",
    "",       "WhitePaper2", "WhitePaper3", "",    "WhitePaper4", "WhitePaper5", "PCSet4",
    "PCSet5", "",         "AwbWhite", "",
};

// Width 25 just holds the 24 letters of "LiveSingleExpandSurround" and the terminating zero; a
// longer name needs wider rows.
constexpr char kAFModes[11][25] = {
    "Quick",    "Live",     "LiveFace",           "LiveMulti",
    "LiveZone", "LiveSingleExpandCross", "LiveSingleExpandSurround", "LiveZoneLargeH",
    "LiveZoneLargeV", "Catch", "Spot",
};

// The signed 64-bit parameter holds both the unsigned bit fields and the signed property values
// unchanged, so -1 fails the range check instead of turning into a huge index.
template <std::size_t Rows, std::size_t Width>
const char* rowOf(const char (&table)[Rows][Width], std::int64_t value) {
  if (value < 0 || value >= static_cast<std::int64_t>(Rows)) return kOutOfTableText;
  return table[value];
}

// The three names of one image: size (5 bits), kind (4 bits), compression (4 bits).
struct QualityPart {
  const char* size;
  const char* kind;
  const char* compression;
};

QualityPart qualityPart(std::uint32_t sizeBits, std::uint32_t kindBits, std::uint32_t compressionBits) {
  return {rowOf(kQualitySizes, sizeBits), rowOf(kQualityKinds, kindBits),
          rowOf(kQualityCompressions, compressionBits)};
}

// All five size bits set, 31, which lies beyond the 18 rows of sizes and so cannot hide a named
// one.
constexpr std::uint32_t kNoSecondImage = 0x1F;

}  // namespace

const char* isoText(std::uint32_t value) {
  for (const IsoName& name : kIsoNames)
    if (name.value == value) return name.text;
  return kOutOfTableText;
}

void formatQualityText(std::uint32_t value, char (&row)[200]) {
  // For example, 0x00640113 splits into 0, 6, 4 and 1, 1, 3, giving "Large CR2 Loseless + Medium
  // JPEG Fine".
  const QualityPart main = qualityPart((value >> 24) & 0x1F, (value >> 20) & 0xF, (value >> 16) & 0xF);
  const std::uint32_t secondSize = (value >> 8) & 0x1F;
  if (secondSize == kNoSecondImage) {
    std::snprintf(row, sizeof row, "%s %s %s", main.size, main.kind, main.compression);
    return;
  }
  const QualityPart second = qualityPart(secondSize, (value >> 4) & 0xF, value & 0xF);
  std::snprintf(row, sizeof row, "%s %s %s + %s %s %s", main.size, main.kind, main.compression, second.size,
                second.kind, second.compression);
}

const char* whiteBalanceText(std::int32_t value) { return rowOf(kWhiteBalances, value); }

const char* afModeText(std::int32_t value) { return rowOf(kAFModes, value); }

}  // namespace canon
