/*
 * Finds bodies, sorts libgphoto2 results by what they say about the connection, and runs one
 * camera's session from open to close. Config reads and writes go by widget name through one
 * shared lookup, which hands back the widget together with the root its caller must free. Those
 * calls use the camera as it stands, so open must have succeeded before them. Error texts arrive
 * separately through the context's callback and wait in the session until describe joins them to a
 * result.
 */
#include "Gphoto.h"

#include <gphoto2/gphoto2-result.h>
#include <gphoto2/gphoto2-widget.h>

#include <cstdlib>

namespace vnikon {

namespace {

// Walks the widget tree for every named leaf.
void collectNames(CameraWidget* widget, std::vector<std::string>& names) {
  const char* name = nullptr;
  // The widget itself is added before its children, depth first, so named windows and sections
  // land in the list too.
  if (gp_widget_get_name(widget, &name) == GP_OK && name != nullptr) names.emplace_back(name);
  const int children = gp_widget_count_children(widget);
  for (int i = 0; i < children; ++i) {
    CameraWidget* child = nullptr;
    if (gp_widget_get_child(widget, i, &child) == GP_OK) collectNames(child, names);
  }
}

}  // namespace

std::vector<BodyAddress> findNikonBodies() {
  // A variable that is set but empty counts as unset. With a port named, detection is skipped and
  // the list holds exactly one body.
  if (const char* port = std::getenv("VENDRASKO_NIKON_PORT"); port != nullptr && *port != '\0')
    return {BodyAddress{vendrasko::real::modelForPort(port), port}};
  return vendrasko::real::detectBodies(vendrasko::real::Brand::Nikon);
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
  // The codes are negative, so the range runs down from GP_ERROR_IO (-7) to GP_ERROR_HAL (-70). A
  // timeout (-10) lies inside, as do the USB claim and lock results; GP_ERROR_NOT_SUPPORTED (-6)
  // lies outside.
  return result == GP_ERROR || (result <= GP_ERROR_IO && result >= GP_ERROR_HAL);
}

bool meansClaimedElsewhere(int result) { return result == GP_ERROR_IO_USB_CLAIM || result == GP_ERROR_IO_LOCK; }

int WidgetValue::currentIndex() const {
  // The first match wins if a text occurs twice.
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == text) return static_cast<int>(i);
  }
  return -1;
}

Session::Session() {
  context_ = gp_context_new();
  // The context keeps this raw pointer for its callback, so a session must stay at one address for
  // its whole life.
  gp_context_set_error_func(context_, &Session::onError, this);
}

Session::~Session() {
  // The camera is ended while the context still exists, because ending it uses the context.
  close();
  gp_context_unref(context_);
}

void Session::onError(GPContext*, const char* text, void* data) {
  if (text != nullptr) static_cast<Session*>(data)->lastError_ = text;
}

int Session::open(const BodyAddress& address) {
  int result = vendrasko::real::newCamera(address, &camera_);
  if (result != GP_OK) return result;
  // Cleared so that a text left from earlier use is not reported as the reason this init failed.
  lastError_.clear();
  result = gp_camera_init(camera_, context_);
  if (result != GP_OK) vendrasko::real::endCamera(camera_, context_, false);
  return result;
}

void Session::close() { vendrasko::real::endCamera(camera_, context_, true); }

std::vector<std::string> Session::widgetNames() {
  std::vector<std::string> names;
  CameraWidget* root = nullptr;
  // A failed read gives an empty list, which the caller cannot tell from a body without widgets.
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
  // A widget read alone is its own root, so callers free the root in either case and never the
  // widget separately.
  if (result == GP_OK) {
    *root = *widget;
    return GP_OK;
  }
  // Only a driver without this read leads to the whole tree; another error, such as a lost
  // connection, is returned without a second attempt.
  if (result != GP_ERROR_NOT_SUPPORTED) return result;
  result = gp_camera_get_config(camera_, root, context_);
  if (result != GP_OK) return result;
  result = gp_widget_get_child_by_name(*root, name, widget);
  // Callers return at once on failure and free nothing, so the tree has to be released here.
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
  // Reset only after the lookup succeeded: on a failed lookup the caller's old value survives, and
  // on success old choices do not mix with the new ones.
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
      // The current choice of a radio or menu widget is read as text, just like a text widget's
      // value.
      [[fallthrough]];
    }
    case GP_WIDGET_TEXT: {
      const char* text = nullptr;
      result = gp_widget_get_value(widget, &text);
      if (result == GP_OK && text != nullptr) value.text = text;
      break;
    }
    // libgphoto2 writes through an untyped pointer, so the target must fit the widget: an int
    // here, a float for a range, a char pointer for text.
    case GP_WIDGET_TOGGLE:
    case GP_WIDGET_DATE:
      result = gp_widget_get_value(widget, &value.toggle);
      break;
    case GP_WIDGET_RANGE: {
      float number = 0;
      result = gp_widget_get_value(widget, &number);
      // The fraction is cut off, so 3.7 becomes 3.
      value.toggle = static_cast<int>(number);
      break;
    }
    default:
      break;
  }
  // Text and choices point into the widget's memory; they were copied into strings above, so
  // freeing comes last.
  gp_widget_free(root);
  return result;
}

int Session::writeText(const char* name, const std::string& text) {
  CameraWidget* root = nullptr;
  CameraWidget* widget = nullptr;
  int result = single(name, &root, &widget);
  if (result != GP_OK) return result;
  // This changes only the local widget; the next call sends it to the camera, and is skipped if
  // the widget refused the value.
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
  // A toggle is passed by address, unlike text, where the character pointer itself is the value.
  result = gp_widget_set_value(widget, &toggle);
  if (result == GP_OK) result = gp_camera_set_single_config(camera_, name, widget, context_);
  gp_widget_free(root);
  return result;
}

bool Session::onUsb() const {
  GPPortInfo info = nullptr;
  GPPortType type = GP_PORT_NONE;
  // The null test guards the queries after it, and a query that fails counts as not USB.
  return camera_ != nullptr && gp_camera_get_port_info(camera_, &info) == GP_OK &&
         gp_port_info_get_type(info, &type) == GP_OK && type == GP_PORT_USB;
}

std::string Session::describe(int result) {
  std::string text = gp_result_as_string(result);
  if (!lastError_.empty()) text += " (" + lastError_ + ")";
  // The stored text is used up here, so it cannot be attached to a later, unrelated result; a
  // second call for the same result gives the plain text alone.
  lastError_.clear();
  return text;
}

}  // namespace vnikon
