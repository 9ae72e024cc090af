// Names of the Canon property values the window shows: ISO speeds, image quality parts,
// white balances and live-view AF modes. Values outside a table read as kOutOfTableText.
#pragma once

#include <cstdint>

namespace canon {

inline constexpr const char* kOutOfTableText = "N/A";

// The ISO text of a value; "N/A" for every value the table does not list.
const char* isoText(std::uint32_t value);

// Formats an image quality value as "size kind compression", followed by
// " + size kind compression" when the value describes a second image.
void formatQualityText(std::uint32_t value, char (&row)[200]);

// Table rows, indexed by the value itself. A value without a row gives kOutOfTableText.
const char* whiteBalanceText(std::int32_t value);
const char* afModeText(std::int32_t value);

}  // namespace canon
