// Which capabilities each object offers, and the libgphoto2 config widget behind each of a
// source's: a capability whose widget the body lacks is not offered at all, which is how a MAID
// module says that a camera has no such thing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maid/Maid.h"

namespace vnikon {

enum class SettingKind {
  textList,    // the widget's choices as packed texts, set by position
  focusModes,  // the choices as AF mode values (0 AF-S, 1 continuous, 2 AF-F, 3 and 4 manual)
  focusArea,   // the current choice as an AF area value (0 face, 1 wide, 2 normal, ...)
  saveMedia,   // 1 the camera's memory, 0 its card
  battery,     // the level in percent
  liveView,    // on or off
  liveViewImage,
  autofocus,
  movie,       // recording on or off
  fixed,       // no widget behind it
};

struct SourceCapability {
  std::uint32_t id;
  const char* widget;  // none: always offered
  SettingKind kind;
  std::uint32_t type;
  std::uint32_t operations;
  const char* description;
};

const std::vector<SourceCapability>& sourceCapabilities();
const SourceCapability* sourceCapability(std::uint32_t id);

// The AF mode value of a choice of libgphoto2's live view focus widget, and the AF area value of
// a choice of its live view AF widget. Choices are matched by libgphoto2's English names; a
// name it gives for a value it has no name for ("Unknown value 0005") carries the value itself.
// Under a translated libgphoto2 neither is found, and the choice's position stands in for the
// value (not clear if real bodies list their values in this order; they did in libgphoto2's own
// tables).
std::uint32_t focusModeValue(const std::string& choice, std::size_t position);
std::uint32_t focusAreaValue(const std::string& choice, std::size_t position);

}  // namespace vnikon
