// libgphoto2's settings ("widgets"), read and written one by name, on the worker thread only.
#pragma once

#include <gphoto2/gphoto2.h>

#include <functional>
#include <string>
#include <vector>

namespace realeds {

struct Setting {
  std::string value;                 // the current value as text
  std::vector<std::string> choices;  // the allowed values of a menu or radio setting
};

int readSetting(Camera* camera, GPContext* context, const char* name, Setting& setting);
// Reads a text, menu or radio setting and sets the value `choose` answers for it (a libgphoto2
// result: GP_OK, or why there is none) through the same read. A value the setting already has is
// sent again only with SameValue::send: each read and each set is an exchange with the body.
enum class SameValue { skip, send };
using ValueChoice = std::function<int(const Setting& setting, std::string& value)>;
int changeSetting(Camera* camera, GPContext* context, const char* name, const ValueChoice& choose, SameValue same);
// Sets a toggle on: libgphoto2's actions (autofocus drive, its cancel) are toggles.
int pressToggle(Camera* camera, GPContext* context, const char* name);
// Writes the `index`th choice of a radio setting (its text is libgphoto2's own).
int writeChoice(Camera* camera, GPContext* context, const char* name, int index);

}  // namespace realeds
