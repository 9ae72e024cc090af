// Settings overlay text.
#include "sim/edsdk/SettingsText.h"

#include <array>
#include <cstdio>
#include <utility>

namespace edsdk_sim {
namespace {

// Formats a camera's ISO speed, white balance, AF mode and image quality as one line, such as "ISO
// 400  WB Cloudy  AF 1  Q 0000000F". Codes without a known meaning print as a question mark
// instead of failing.
constexpr std::array<std::pair<EdsUInt32, const char*>, 10> kWhiteBalanceNames{{
    {0, "Auto"}, {23, "AutoW"}, {1, "Daylight"}, {8, "Shade"}, {2, "Cloudy"},
    {3, "Tungsten"}, {4, "Fluor"}, {5, "Flash"}, {6, "Custom"}, {9, "Kelvin"},
}};

const char* whiteBalanceName(EdsUInt32 value) {
  for (const auto& [code, name] : kWhiteBalanceNames) {
    if (code == value) return name;
  }
  return "?";
}

}  // namespace

std::string describeSettings(const PropertyStore& properties) {
  char iso[16];
  const int speed = isoSpeedOf(properties.value(kEdsPropIsoSpeed));
  if (speed > 0) {
    std::snprintf(iso, sizeof iso, "%d", speed);
  } else {
    // isoSpeedOf gives 0 for Auto and -1 for an unknown code, so neither is printed as a number.
    std::snprintf(iso, sizeof iso, "%s", speed == 0 ? "Auto" : "?");
  }
  // The longest line is 54 characters, with ten-digit ISO and AF numbers and an eight-letter white
  // balance name.
  char line[96];
  std::snprintf(line, sizeof line, "ISO %s  WB %s  AF %u  Q %08X", iso,
                whiteBalanceName(properties.value(kEdsPropWhiteBalance)), properties.value(kEdsPropEvfAFMode),
                properties.value(kEdsPropImageQuality));
  return line;
}

}  // namespace edsdk_sim
