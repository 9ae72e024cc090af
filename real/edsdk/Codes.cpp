#include "Codes.h"

#include <cstdio>
#include <cstring>

namespace realeds {
namespace {

// ISO speeds: the EOS values, which are the interface's codes.
constexpr CodeText kIso[] = {
    {0x00, "Auto"},   {0x28, "6"},      {0x30, "12"},     {0x38, "25"},     {0x40, "50"},     {0x43, "64"},
    {0x45, "80"},     {0x48, "100"},    {0x4B, "125"},    {0x4D, "160"},    {0x50, "200"},    {0x53, "250"},
    {0x55, "320"},    {0x58, "400"},    {0x5B, "500"},    {0x5D, "640"},    {0x60, "800"},    {0x63, "1000"},
    {0x65, "1250"},   {0x68, "1600"},   {0x6B, "2000"},   {0x6D, "2500"},   {0x70, "3200"},   {0x73, "4000"},
    {0x75, "5000"},   {0x78, "6400"},   {0x7B, "8000"},   {0x7D, "10000"},  {0x80, "12800"},  {0x83, "16000"},
    {0x85, "20000"},  {0x88, "25600"},  {0x8B, "32000"},  {0x8D, "40000"},  {0x90, "51200"},  {0x93, "64000"},
    {0x95, "80000"},  {0x98, "102400"}, {0xA0, "204800"}, {0xA8, "409600"}, {0xB0, "819200"},
};

// White balance: the EOS values, which are the interface's codes.
constexpr CodeText kWhiteBalance[] = {
    {0, "Auto"},
    {1, "Daylight"},
    {2, "Cloudy"},
    {3, "Tungsten"},
    {4, "Fluorescent"},
    {5, "Flash"},
    {6, "Manual"},
    {7, "Unknown 7"},
    {8, "Shadow"},
    {9, "Color Temperature"},
    {10, "Custom Whitebalance: PC-1"},
    {11, "Custom Whitebalance: PC-2"},
    {12, "Custom Whitebalance: PC-3"},
    {15, "Manual 2"},
    {16, "Manual 3"},
    {18, "Manual 4"},
    {19, "Manual 5"},
    {20, "Custom Whitebalance: PC-4"},
    {21, "Custom Whitebalance: PC-5"},
    {23, "AWB White"},
};

// Image formats: libgphoto2 names the EOS file settings; the interface codes them as main size,
// kind and compression, then the second image's (0xFF0F: none). RAW files are CR2 (kind 6,
// lossless). "Small" is the small JPEG of bodies with one small size, "Smaller" and "Tiny" the
// second and third of bodies with three.
constexpr CodeText kImageQuality[] = {
    {0x0064FF0F, "RAW"},
    {0x0164FF0F, "mRAW"},
    {0x0264FF0F, "sRAW"},
    {0x0013FF0F, "Large Fine JPEG"},
    {0x0012FF0F, "Large Normal JPEG"},
    {0x0113FF0F, "Medium Fine JPEG"},
    {0x0112FF0F, "Medium Normal JPEG"},
    {0x0213FF0F, "Small Fine JPEG"},
    {0x0212FF0F, "Small Normal JPEG"},
    {0x0F13FF0F, "Smaller JPEG"},
    {0x1013FF0F, "Tiny JPEG"},
    {0x00640013, "RAW + Large Fine JPEG"},
    {0x00640012, "RAW + Large Normal JPEG"},
    {0x00640113, "RAW + Medium Fine JPEG"},
    {0x00640112, "RAW + Medium Normal JPEG"},
    {0x00640213, "RAW + Small Fine JPEG"},
    {0x00640212, "RAW + Small Normal JPEG"},
    {0x01640013, "mRAW + Large Fine JPEG"},
    {0x02640013, "sRAW + Large Fine JPEG"},
};

// Live-view output device: the same bits in both (1 the camera's screen, 2 the PC).
constexpr CodeText kOutputDevice[] = {
    {0, "Off"},           {1, "TFT"},           {2, "PC"},
    {3, "TFT + PC"},      {4, "MOBILE"},        {5, "TFT + MOBILE"},
    {6, "PC + MOBILE"},   {7, "TFT + PC + MOBILE"},
};

// Movie recording: 4 records onto the card, 0 stops.
constexpr CodeText kRecord[] = {
    {0, "None"},
    {3, "SDRAM"},
    {4, "Card"},
};

// Battery: EOS bodies report steps, the interface a percentage. Not known what a body on mains
// power reports; libgphoto2 shows other values as "Unknown value", which has no level here.
constexpr CodeText kBattery[] = {
    {100, "100%"}, {75, "75%"}, {50, "50%"}, {25, "25%"}, {10, "Low"},
};

}  // namespace

const CodeTable kIsoCodes{kIso, true};
const CodeTable kWhiteBalanceCodes{kWhiteBalance, true};
const CodeTable kImageQualityCodes{kImageQuality, false};
const CodeTable kOutputDeviceCodes{kOutputDevice, true};
const CodeTable kRecordCodes{kRecord, true};
const CodeTable kBatteryCodes{kBattery, false};

std::optional<std::uint32_t> codeOf(const CodeTable& table, const std::string& text) {
  for (const CodeText& row : table.rows)
    if (text == row.text) return row.code;
  unsigned value = 0;
  char end = 0;
  if (table.codeIsEos && std::sscanf(text.c_str(), "Unknown value %x%c", &value, &end) == 1) return value;
  return std::nullopt;
}

}  // namespace realeds
