// libgphoto2's settings ("widgets"), read and written one by name, on the worker thread only.
#pragma once

#include <gphoto2/gphoto2.h>

#include <string>
#include <vector>

namespace realeds {

struct Setting {
  std::string value;                 // the current value as text
  std::vector<std::string> choices;  // the allowed values of a menu or radio setting
};

int readSetting(Camera* camera, GPContext* context, const char* name, Setting& setting);
// Writes a text, menu or radio setting.
int writeSetting(Camera* camera, GPContext* context, const char* name, const std::string& value);
// Sets a toggle on: libgphoto2's actions (autofocus drive, its cancel) are toggles.
int pressToggle(Camera* camera, GPContext* context, const char* name);
// Writes the `index`th choice of a radio setting (its text is libgphoto2's own).
int writeChoice(Camera* camera, GPContext* context, const char* name, int index);

}  // namespace realeds
