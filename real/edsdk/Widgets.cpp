/*
 * Reads or changes one libgphoto2 setting at a time. Each function fetches the named widget from
 * the body, works on that local copy and, to write, sends the same widget back. The holder frees
 * the widget on every way out, and a failed fetch or set ends the function with libgphoto2's own
 * result.
 */
#include "Widgets.h"

namespace realeds {
namespace {

class WidgetHold {
 public:
  ~WidgetHold() {
    if (widget != nullptr) gp_widget_free(widget);
  }
  CameraWidget* widget = nullptr;
};

// Reads `name` into `hold` and its value and choices into `setting`.
int readInto(Camera* camera, GPContext* context, const char* name, WidgetHold& hold, Setting& setting) {
  int result = gp_camera_get_single_config(camera, name, &hold.widget, context);
  if (result < GP_OK) return result;
  CameraWidgetType type;
  gp_widget_get_type(hold.widget, &type);
  setting = {};
  switch (type) {
    case GP_WIDGET_TEXT:
    case GP_WIDGET_MENU:
    case GP_WIDGET_RADIO: {
      const char* text = nullptr;
      result = gp_widget_get_value(hold.widget, &text);
      if (result < GP_OK) return result;
      // The text belongs to the widget, so it is copied before the holder frees it.
      setting.value = text != nullptr ? text : "";
      break;
    }
    // Toggles, ranges and dates hold numbers, which cannot be read through a text pointer.
    default:
      return GP_ERROR_NOT_SUPPORTED;
  }
  // For a text widget the count is a negative error, so the loop does not run and `choices` stays
  // empty.
  const int count = gp_widget_count_choices(hold.widget);
  for (int i = 0; i < count; ++i) {
    const char* choice = nullptr;
    if (gp_widget_get_choice(hold.widget, i, &choice) == GP_OK && choice != nullptr) setting.choices.emplace_back(choice);
  }
  return GP_OK;
}

}  // namespace

int readSetting(Camera* camera, GPContext* context, const char* name, Setting& setting) {
  WidgetHold hold;
  return readInto(camera, context, name, hold, setting);
}

int changeSetting(Camera* camera, GPContext* context, const char* name, const ValueChoice& choose, SameValue same) {
  WidgetHold hold;
  Setting setting;
  int result = readInto(camera, context, name, hold, setting);
  if (result < GP_OK) return result;
  std::string value;
  result = choose(setting, value);
  if (result < GP_OK) return result;
  // With SameValue::skip, choosing "400" for a setting already at "400" costs the read but no set.
  if (same == SameValue::skip && value == setting.value) return GP_OK;
  result = gp_widget_set_value(hold.widget, value.c_str());
  if (result < GP_OK) return result;
  return gp_camera_set_single_config(camera, name, hold.widget, context);
}

int pressToggle(Camera* camera, GPContext* context, const char* name) {
  WidgetHold hold;
  int result = gp_camera_get_single_config(camera, name, &hold.widget, context);
  if (result < GP_OK) return result;
  // A toggle's value is an int passed by address, unlike a text, which is passed as the pointer
  // itself.
  const int on = 1;
  result = gp_widget_set_value(hold.widget, &on);
  if (result < GP_OK) return result;
  return gp_camera_set_single_config(camera, name, hold.widget, context);
}

int writeChoice(Camera* camera, GPContext* context, const char* name, int index) {
  WidgetHold hold;
  int result = gp_camera_get_single_config(camera, name, &hold.widget, context);
  if (result < GP_OK) return result;
  const char* choice = nullptr;
  // An index out of range fails here, before anything is sent. The text stays valid while `hold`
  // keeps the widget.
  result = gp_widget_get_choice(hold.widget, index, &choice);
  if (result < GP_OK) return result;
  result = gp_widget_set_value(hold.widget, choice);
  if (result < GP_OK) return result;
  return gp_camera_set_single_config(camera, name, hold.widget, context);
}

}  // namespace realeds
