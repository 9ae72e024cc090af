// Environment variables that choose the simulated cameras for a person running the program by
// hand. Only this library reads them; the program never does.
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/edsdk/Library.h"

namespace edsdk_sim {
namespace {

// An empty variable counts as unset, so callers need only test for null.
const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The whole text must be a number: "2x" fails because `end` stops at the x, and text without
// digits leaves `end` at the start. `number` changes only on success.
bool parseNumber(const char* text, long minimum, long maximum, long& number) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < minimum || value > maximum) return false;
  number = value;
  return true;
}

}  // namespace

void applyEnvironment(LibraryState& state) {
  long number = 0;
  // A value outside the range is ignored and the default count stays.
  if (const char* cameras = variable("VENDRASKO_CANON_CAMERAS"); cameras && parseNumber(cameras, 0, kEdsSimMaxCameras, number)) {
    state.attachedCameras = static_cast<int>(number);
  }
  if (const char* model = variable("VENDRASKO_CANON_MODEL")) state.cameras[0]->model = model;
  if (const char* model = variable("VENDRASKO_CANON_MODEL2")) state.cameras[1]->model = model;
  if (const char* battery = variable("VENDRASKO_CANON_BATTERY")) {
    const bool mains = std::strcmp(battery, "AC") == 0 || std::strcmp(battery, "ac") == 0;
    // With mains power `number` is not parsed, so it must not be used then. Other text or 101
    // leaves every battery as it was.
    if (mains || parseNumber(battery, 0, 100, number)) {
      for (auto& camera : state.cameras) {
        camera->properties.setValue(kEdsPropBatteryLevel, mains ? kEdsBatteryOnMains : static_cast<EdsUInt32>(number));
      }
    }
  }
  // Any non-empty text except exactly "0" switches the delays off.
  if (const char* fast = variable("VENDRASKO_CANON_NO_DELAYS"); fast && std::strcmp(fast, "0") != 0) {
    state.timing = withoutDelays(state.timing);
  }
}

}  // namespace edsdk_sim
