// Settings overlay text.
#include "SettingsText.h"

#include <array>
#include <cstdio>
#include <utility>

namespace edsdk_sim {
namespace {

constexpr std::array<std::pair<EdsUInt32, const char*>, 10> kWhiteBalanceNames{{
    {0, "Auto"}, {23, "AutoW"}, {1, "Daylight"}, {8, "Shade"}, {2, "Cloudy"},
    {3, "Tungsten"}, {4, "Fluor"}, {5, "Flash"}, {6, "Custom"}, {9, "Kelvin"},
}};

std::string whiteBalanceName(EdsUInt32 value) {
  for (const auto& [code, name] : kWhiteBalanceNames) {
    if (code == value) return name;
  }
  return "#" + std::to_string(value);
}

std::string isoName(EdsUInt32 value) {
  const int speed = isoSpeedOf(value);
  if (speed == 0) return "Auto";
  if (speed < 0) return "#" + std::to_string(value);
  return std::to_string(speed);
}

}  // namespace

std::string describeSettings(const PropertyStore& properties) {
  char quality[16];
  std::snprintf(quality, sizeof quality, "%08X", properties.value(kEdsPropImageQuality));
  return "ISO " + isoName(properties.value(kEdsPropIsoSpeed)) + "  WB " +
         whiteBalanceName(properties.value(kEdsPropWhiteBalance)) + "  AF " +
         std::to_string(properties.value(kEdsPropEvfAFMode)) + "  Q " + quality;
}

}  // namespace edsdk_sim
