// The module's use of libgphoto2: its driver and port lists (loaded once per process), finding
// the Nikon bodies, one body's camera session with its config widgets, and what a libgphoto2
// result means for a MAID caller.
#pragma once

#include <gphoto2/gphoto2-camera.h>
#include <gphoto2/gphoto2-context.h>

#include <cstdint>
#include <string>
#include <vector>

#include "real/common/GphotoBodies.h"

namespace vnikon {

using vendrasko::real::BodyAddress;

// The bodies to drive: the port named in VENDRASKO_NIKON_PORT when it is set (a body on the
// network, or the tests' simulated one), else every Nikon DSLR or mirrorless body libgphoto2
// finds on USB.
std::vector<BodyAddress> findNikonBodies();

// A result that means the body is no longer there (unplugged, connection dropped).
bool meansDisconnected(int result);
// A result that may mean the body is gone: over the network a dropped connection reads as a
// plain error or a timeout.
bool mayMeanDisconnected(int result);
// A result that means another program holds the body (the desktop's photo importer).
bool meansClaimedElsewhere(int result);

// What a config widget holds: its choices (radio and menu widgets), its current text, or its
// toggle or number.
struct WidgetValue {
  CameraWidgetType type = GP_WIDGET_TEXT;
  std::string text;
  std::vector<std::string> choices;
  int toggle = 0;
  // The position of the current text among the choices, or -1 when the body reports a value it
  // does not offer.
  int currentIndex() const;
};

// One body's camera. Used by its worker thread alone: libgphoto2 must not use one camera from
// two threads.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int open(const BodyAddress& address);
  void close();
  bool isOpen() const { return camera_ != nullptr; }
  // Whether the camera is reached over USB (not over the network).
  bool onUsb() const;

  // The names of every config widget the body offers.
  std::vector<std::string> widgetNames();
  int read(const char* name, WidgetValue& value);
  // Sets a radio/menu/text widget to `text`, or a toggle to `toggle`.
  int writeText(const char* name, const std::string& text);
  int writeToggle(const char* name, int toggle);

  Camera* camera() const { return camera_; }
  GPContext* context() const { return context_; }
  // libgphoto2's own words for the last failure: its context's error text when it gave one,
  // else the result's text.
  std::string describe(int result);

 private:
  static void onError(GPContext* context, const char* text, void* data);
  int single(const char* name, CameraWidget** root, CameraWidget** widget);

  Camera* camera_ = nullptr;
  GPContext* context_ = nullptr;
  std::string lastError_;
};

}  // namespace vnikon
