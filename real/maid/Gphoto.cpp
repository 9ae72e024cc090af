#include "Gphoto.h"

#include <gphoto2/gphoto2-abilities-list.h>
#include <gphoto2/gphoto2-list.h>
#include <gphoto2/gphoto2-port-info-list.h>
#include <gphoto2/gphoto2-result.h>
#include <gphoto2/gphoto2-widget.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "common/SupportedBodies.h"

namespace vnikon {

namespace {

// libgphoto2's lists of drivers and ports, loaded on first use and kept while the module is
// loaded: loading them reads every driver, which is far too slow to repeat per body.
struct Lists {
  CameraAbilitiesList* abilities = nullptr;
  GPPortInfoList* ports = nullptr;
  ~Lists() {
    if (abilities != nullptr) gp_abilities_list_free(abilities);
    if (ports != nullptr) gp_port_info_list_free(ports);
  }
};

Lists& lists() {
  static Lists loaded;
  static std::once_flag once;
  std::call_once(once, [] {
    GPContext* context = gp_context_new();
    if (gp_abilities_list_new(&loaded.abilities) == GP_OK) gp_abilities_list_load(loaded.abilities, context);
    if (gp_port_info_list_new(&loaded.ports) == GP_OK) gp_port_info_list_load(loaded.ports);
    gp_context_unref(context);
  });
  return loaded;
}

// A body the Nikon module drives: the rule the launcher's choice shares.
bool drivenHere(CameraAbilitiesList* abilities, const char* model) {
  const int index = gp_abilities_list_lookup_model(abilities, model);
  CameraAbilities found;
  if (index < 0 || gp_abilities_list_get_abilities(abilities, index, &found) != GP_OK) return false;
  return vendrasko::real::supportedBrand(found) == vendrasko::real::Brand::Nikon;
}

// The driver model for a port named by hand: a network port is a PTP/IP camera.
std::string modelForPort(const std::string& port) {
  if (port.rfind("ptpip:", 0) == 0) return "PTP/IP Camera";
  return "USB PTP Class Camera";
}

// Walks the widget tree for every named leaf.
void collectNames(CameraWidget* widget, std::vector<std::string>& names) {
  const char* name = nullptr;
  if (gp_widget_get_name(widget, &name) == GP_OK && name != nullptr) names.emplace_back(name);
  const int children = gp_widget_count_children(widget);
  for (int i = 0; i < children; ++i) {
    CameraWidget* child = nullptr;
    if (gp_widget_get_child(widget, i, &child) == GP_OK) collectNames(child, names);
  }
}

}  // namespace

std::vector<BodyAddress> findNikonBodies() {
  std::vector<BodyAddress> found;
  if (const char* port = std::getenv("VENDRASKO_NIKON_PORT"); port != nullptr && *port != '\0') {
    found.push_back({modelForPort(port), port});
    return found;
  }
  Lists& loaded = lists();
  if (loaded.abilities == nullptr || loaded.ports == nullptr) return found;
  CameraList* detected = nullptr;
  if (gp_list_new(&detected) != GP_OK) return found;
  GPContext* context = gp_context_new();
  if (gp_abilities_list_detect(loaded.abilities, loaded.ports, detected, context) == GP_OK) {
    const int count = gp_list_count(detected);
    for (int i = 0; i < count; ++i) {
      const char* model = nullptr;
      const char* port = nullptr;
      gp_list_get_name(detected, i, &model);
      gp_list_get_value(detected, i, &port);
      if (model != nullptr && port != nullptr && drivenHere(loaded.abilities, model)) found.push_back({model, port});
    }
  }
  gp_context_unref(context);
  gp_list_free(detected);
  return found;
}

bool meansDisconnected(int result) {
  switch (result) {
    case GP_ERROR_IO:
    case GP_ERROR_IO_READ:
    case GP_ERROR_IO_WRITE:
    case GP_ERROR_IO_UPDATE:
    case GP_ERROR_IO_USB_FIND:
    case GP_ERROR_IO_USB_CLEAR_HALT:
      return true;
    default:
      return false;
  }
}

bool mayMeanDisconnected(int result) {
  return result == GP_ERROR || (result <= GP_ERROR_IO && result >= GP_ERROR_HAL);
}

bool meansClaimedElsewhere(int result) { return result == GP_ERROR_IO_USB_CLAIM || result == GP_ERROR_IO_LOCK; }

int WidgetValue::currentIndex() const {
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == text) return static_cast<int>(i);
  }
  return -1;
}

Session::Session() {
  context_ = gp_context_new();
  gp_context_set_error_func(context_, &Session::onError, this);
}

Session::~Session() {
  close();
  gp_context_unref(context_);
}

void Session::onError(GPContext*, const char* text, void* data) {
  if (text != nullptr) static_cast<Session*>(data)->lastError_ = text;
}

int Session::open(const BodyAddress& address) {
  Lists& loaded = lists();
  if (loaded.abilities == nullptr || loaded.ports == nullptr) return GP_ERROR_LIBRARY;
  int result = gp_camera_new(&camera_);
  if (result != GP_OK) return result;
  const int model = gp_abilities_list_lookup_model(loaded.abilities, address.model.c_str());
  const int port = gp_port_info_list_lookup_path(loaded.ports, address.port.c_str());
  if (model < 0 || port < 0) {
    close();
    return model < 0 ? model : port;
  }
  CameraAbilities abilities;
  GPPortInfo info;
  gp_abilities_list_get_abilities(loaded.abilities, model, &abilities);
  gp_port_info_list_get_info(loaded.ports, port, &info);
  gp_camera_set_abilities(camera_, abilities);
  gp_camera_set_port_info(camera_, info);
  lastError_.clear();
  result = gp_camera_init(camera_, context_);
  if (result != GP_OK) {
    gp_camera_unref(camera_);
    camera_ = nullptr;
  }
  return result;
}

void Session::close() {
  if (camera_ == nullptr) return;
  gp_camera_exit(camera_, context_);
  gp_camera_unref(camera_);
  camera_ = nullptr;
}

std::vector<std::string> Session::widgetNames() {
  std::vector<std::string> names;
  CameraWidget* root = nullptr;
  if (gp_camera_get_config(camera_, &root, context_) != GP_OK) return names;
  collectNames(root, names);
  gp_widget_free(root);
  return names;
}

// One widget, from the driver's single-widget read when it has one, else from the whole tree.
int Session::single(const char* name, CameraWidget** root, CameraWidget** widget) {
  lastError_.clear();
  *root = nullptr;
  int result = gp_camera_get_single_config(camera_, name, widget, context_);
  if (result == GP_OK) {
    *root = *widget;
    return GP_OK;
  }
  if (result != GP_ERROR_NOT_SUPPORTED) return result;
  result = gp_camera_get_config(camera_, root, context_);
  if (result != GP_OK) return result;
  result = gp_widget_get_child_by_name(*root, name, widget);
  if (result != GP_OK) {
    gp_widget_free(*root);
    *root = nullptr;
  }
  return result;
}

int Session::read(const char* name, WidgetValue& value) {
  CameraWidget* root = nullptr;
  CameraWidget* widget = nullptr;
  int result = single(name, &root, &widget);
  if (result != GP_OK) return result;
  value = WidgetValue{};
  gp_widget_get_type(widget, &value.type);
  switch (value.type) {
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU: {
      const int count = gp_widget_count_choices(widget);
      for (int i = 0; i < count; ++i) {
        const char* choice = nullptr;
        if (gp_widget_get_choice(widget, i, &choice) == GP_OK && choice != nullptr) value.choices.emplace_back(choice);
      }
      [[fallthrough]];
    }
    case GP_WIDGET_TEXT: {
      const char* text = nullptr;
      result = gp_widget_get_value(widget, &text);
      if (result == GP_OK && text != nullptr) value.text = text;
      break;
    }
    case GP_WIDGET_TOGGLE:
    case GP_WIDGET_DATE:
      result = gp_widget_get_value(widget, &value.toggle);
      break;
    case GP_WIDGET_RANGE: {
      float number = 0;
      result = gp_widget_get_value(widget, &number);
      value.toggle = static_cast<int>(number);
      break;
    }
    default:
      break;
  }
  gp_widget_free(root);
  return result;
}

int Session::writeText(const char* name, const std::string& text) {
  CameraWidget* root = nullptr;
  CameraWidget* widget = nullptr;
  int result = single(name, &root, &widget);
  if (result != GP_OK) return result;
  result = gp_widget_set_value(widget, text.c_str());
  if (result == GP_OK) result = gp_camera_set_single_config(camera_, name, widget, context_);
  gp_widget_free(root);
  return result;
}

int Session::writeToggle(const char* name, int toggle) {
  CameraWidget* root = nullptr;
  CameraWidget* widget = nullptr;
  int result = single(name, &root, &widget);
  if (result != GP_OK) return result;
  result = gp_widget_set_value(widget, &toggle);
  if (result == GP_OK) result = gp_camera_set_single_config(camera_, name, widget, context_);
  gp_widget_free(root);
  return result;
}

std::string Session::describe(int result) {
  std::string text = gp_result_as_string(result);
  if (!lastError_.empty()) text += " (" + lastError_ + ")";
  lastError_.clear();
  return text;
}

}  // namespace vnikon
