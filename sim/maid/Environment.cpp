// The camera a person gets when running the program by hand, chosen through environment
// variables that only this module reads.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "sim/maid/Settings.h"

namespace maid_sim {
namespace {

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The variable as a number, or `fallback` when unset or not a number.
long long number(const char* name, long long fallback) {
  const char* text = variable(name);
  if (text == nullptr) return fallback;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 0);
  return *end == '\0' ? value : fallback;
}

}  // namespace

Settings Settings::forHandRun() {
  Settings settings = forTests();
  settings.pictureWidth = 0;
  settings.pictureHeight = 0;
  settings.pieceSize = 1u << 20;
  settings.realClock = true;
  settings.timing.shutterMicros = 100'000;
  settings.timing.shutterJitterMicros = 200'000;
  settings.timing.bytesPerSecond = 20'000'000;
  settings.timing.paceLiveView = true;

  settings.present = number("VENDRASKO_NIKON_CAMERA", 1) != 0;
  if (const char* model = variable("VENDRASKO_NIKON_MODEL")) settings.name = model;
  settings.cameraType = static_cast<std::uint32_t>(number("VENDRASKO_NIKON_TYPE", settings.cameraType));
  settings.battery = static_cast<std::int32_t>(number("VENDRASKO_NIKON_BATTERY", settings.battery));
  settings.seed = static_cast<std::uint64_t>(number("VENDRASKO_NIKON_SEED", static_cast<long long>(settings.seed)));
  if (number("VENDRASKO_NIKON_FAST", 0) != 0) settings.timing = Timing{};
  settings.pendingPolls =
      static_cast<std::uint32_t>(std::max(0LL, number("VENDRASKO_NIKON_PENDING_POLLS", settings.pendingPolls)));
  return settings;
}

}  // namespace maid_sim
