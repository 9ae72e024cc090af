/*
 * Drives one camera through libgphoto2 and turns its C objects into strings and byte vectors.
 * open() has to succeed first: it picks the driver, then the port, then starts the session, and
 * the other calls work on that camera and context. Settings are read and written through a widget
 * fetched for each call and freed before returning. Results below GP_OK are errors and are handed
 * back as they came. Whatever libgphoto2 lends or allocates is copied out before it is released,
 * so callers own all they receive.
 */
#include "GphotoCamera.h"

#include "support/PtpTestBody.h"

#include <fcntl.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ptptest {

namespace {

void printLog(GPLogLevel, const char* domain, const char* text, void*) { std::fprintf(stderr, "%s: %s\n", domain, text); }

}  // namespace

// The logging flag is static, so the log function is added once per process, however many cameras
// are made.
GphotoCamera::GphotoCamera() : context_(gp_context_new()) {
  // libgphoto2 2.5.30 writes to its PTP/IP sockets with write(): a camera that went away
  // would end the process with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  // PTPTEST_LOG=1 shows libgphoto2's own log, for finding out what it asked the body.
  static const bool logging = std::getenv("PTPTEST_LOG") && gp_log_add_func(GP_LOG_DEBUG, printLog, nullptr) >= 0;
  (void)logging;
  gp_camera_new(&camera_);
}

// The session is ended first, because gp_camera_exit still needs both the camera and the context.
GphotoCamera::~GphotoCamera() {
  close();
  gp_camera_unref(camera_);
  gp_context_unref(context_);
}

// Returns at the first step that fails. Both lists are freed before their result is checked, so an
// early return leaks neither.
int GphotoCamera::open(const std::string& portPath) {
  testsupport::useOnlyPtpDrivers();
  keepStandardInputTaken();
  CameraAbilitiesList* abilitiesList = nullptr;
  gp_abilities_list_new(&abilitiesList);
  int result = gp_abilities_list_load(abilitiesList, context_);
  if (result >= GP_OK) {
    const int index = gp_abilities_list_lookup_model(abilitiesList, "PTP/IP Camera");
    CameraAbilities abilities;
    // A failed lookup gives a negative index that is itself an error code, so it is passed on as
    // the result.
    result = index < 0 ? index : gp_abilities_list_get_abilities(abilitiesList, index, &abilities);
    if (result >= GP_OK) result = gp_camera_set_abilities(camera_, abilities);
  }
  gp_abilities_list_free(abilitiesList);
  if (result < GP_OK) return result;

  GPPortInfoList* ports = nullptr;
  gp_port_info_list_new(&ports);
  result = gp_port_info_list_load(ports);
  if (result >= GP_OK) {
    const int index = gp_port_info_list_lookup_path(ports, portPath.c_str());
    GPPortInfo info;
    result = index < 0 ? index : gp_port_info_list_get_info(ports, index, &info);
    if (result >= GP_OK) result = gp_camera_set_port_info(camera_, info);
  }
  gp_port_info_list_free(ports);
  if (result < GP_OK) return result;
  result = gp_camera_init(camera_, context_);
  // Set only after a successful init, so that close() never exits a camera that was not started.
  open_ = result >= GP_OK;
  return result;
}

// May be called more than once: the flag lets gp_camera_exit run only for an open session.
// Descriptor 0 is filled again afterwards, since the exit is what closes it.
void GphotoCamera::close() {
  if (open_) gp_camera_exit(camera_, context_);
  open_ = false;
  keepStandardInputTaken();
}

// Works because open() returns the lowest free descriptor, which is 0 when 0 is closed. If 0 is in
// use, nothing happens.
void keepStandardInputTaken() {
  // libgphoto2 2.5.30 closes descriptor 0 when a PTP/IP camera exits (its unused Fuji socket is
  // left at 0); the next file or socket opened would get 0 and be closed by the next exit.
  if (fcntl(0, F_GETFD) == -1) open("/dev/null", O_RDONLY);
}

// On failure the caller's text stays as it was.
int GphotoCamera::summary(std::string& text) {
  CameraText summary;
  const int result = gp_camera_get_summary(camera_, &summary, context_);
  if (result >= GP_OK) text = summary.text;
  return result;
}

// The widget's type decides what gp_widget_get_value writes: an int, a float or a pointer to text.
// The variable passed must match, or memory would be overwritten wrongly.
int GphotoCamera::getConfig(const std::string& name, std::string& value, std::vector<std::string>* choices) {
  CameraWidget* widget = nullptr;
  int result = gp_camera_get_single_config(camera_, name.c_str(), &widget, context_);
  if (result < GP_OK) return result;
  CameraWidgetType type;
  gp_widget_get_type(widget, &type);
  if (type == GP_WIDGET_TOGGLE || type == GP_WIDGET_DATE) {
    int number = 0;
    result = gp_widget_get_value(widget, &number);
    value = std::to_string(number);
  } else if (type == GP_WIDGET_RANGE) {
    float number = 0;
    result = gp_widget_get_value(widget, &number);
    // Cuts off the fraction: 2.7 becomes "2".
    value = std::to_string(static_cast<int>(number));
  } else {
    const char* text = nullptr;
    result = gp_widget_get_value(widget, &text);
    // The pointer leads into the widget, so the text is copied before the widget is freed.
    value = text ? text : "";
  }
  // Only these two types have choices; for others the caller's vector is left untouched.
  if (choices && (type == GP_WIDGET_RADIO || type == GP_WIDGET_MENU)) {
    choices->clear();
    for (int i = 0; i < gp_widget_count_choices(widget); ++i) {
      const char* choice = nullptr;
      gp_widget_get_choice(widget, i, &choice);
      choices->push_back(choice ? choice : "");
    }
  }
  gp_widget_free(widget);
  return result;
}

// For settings held as text. The widget is fetched first because libgphoto2 sets a value through a
// widget of the right type.
int GphotoCamera::setConfig(const std::string& name, const std::string& value) {
  CameraWidget* widget = nullptr;
  int result = gp_camera_get_single_config(camera_, name.c_str(), &widget, context_);
  if (result < GP_OK) return result;
  result = gp_widget_set_value(widget, value.c_str());
  if (result >= GP_OK) result = gp_camera_set_single_config(camera_, name.c_str(), widget, context_);
  gp_widget_free(widget);
  return result;
}

int GphotoCamera::setToggle(const std::string& name, int value) {
  CameraWidget* widget = nullptr;
  int result = gp_camera_get_single_config(camera_, name.c_str(), &widget, context_);
  if (result < GP_OK) return result;
  // A toggle takes a pointer to an int, which is why setConfig with its text cannot serve here.
  result = gp_widget_set_value(widget, &value);
  if (result >= GP_OK) result = gp_camera_set_single_config(camera_, name.c_str(), widget, context_);
  gp_widget_free(widget);
  return result;
}

int GphotoCamera::triggerCapture() { return gp_camera_trigger_capture(camera_, context_); }

// Keeps one deadline for the whole wait, so skipped events do not extend it. With 3000 ms and
// another event after 1200, the next wait gets about 1800.
int GphotoCamera::waitForFileAdded(int millis, std::optional<AddedFile>& added) {
  added.reset();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
  while (std::chrono::steady_clock::now() < end) {
    CameraEventType type;
    void* data = nullptr;
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    // The deadline can pass between the loop's check and this call; then 1 ms is used instead of
    // zero or less.
    const int result = gp_camera_wait_for_event(camera_, left > 0 ? left : 1, &type, &data, context_);
    if (result < GP_OK) return result;
    if (type == GP_EVENT_FILE_ADDED) {
      auto* path = static_cast<CameraFilePath*>(data);
      // Folder and name are copied here because the event data is freed just below.
      added = AddedFile{path->folder, path->name};
    }
    free(data);
    if (added) return GP_OK;
  }
  return GP_ERROR_TIMEOUT;
}

int GphotoCamera::fileGet(const AddedFile& file, std::vector<std::uint8_t>& bytes) {
  CameraFile* cameraFile = nullptr;
  gp_file_new(&cameraFile);
  int result = gp_camera_file_get(camera_, file.folder.c_str(), file.name.c_str(), GP_FILE_TYPE_NORMAL, cameraFile, context_);
  if (result >= GP_OK) {
    const char* data = nullptr;
    unsigned long size = 0;
    result = gp_file_get_data_and_size(cameraFile, &data, &size);
    // The data belongs to cameraFile and is gone after the unref, so it is copied first. After an
    // error the caller's bytes are unchanged.
    if (result >= GP_OK) bytes.assign(data, data + size);
  }
  gp_file_unref(cameraFile);
  return result;
}

int GphotoCamera::fileRead(const AddedFile& file, std::uint64_t offset, std::uint64_t size,
                           std::vector<std::uint8_t>& bytes) {
  bytes.assign(size, 0);
  // Goes in as the room in the buffer and comes back as the number of bytes read.
  std::uint64_t got = size;
  const int result = gp_camera_file_read(camera_, file.folder.c_str(), file.name.c_str(), GP_FILE_TYPE_NORMAL, offset,
                                         reinterpret_cast<char*>(bytes.data()), &got, context_);
  // Cuts the buffer to what arrived, so a read near the end of the file gives a shorter vector and
  // a failed one an empty vector.
  bytes.resize(result >= GP_OK ? got : 0);
  return result;
}

int GphotoCamera::fileDelete(const AddedFile& file) {
  return gp_camera_file_delete(camera_, file.folder.c_str(), file.name.c_str(), context_);
}

// Each call brings one frame, copied out in the same way as in fileGet.
int GphotoCamera::capturePreview(std::vector<std::uint8_t>& bytes) {
  CameraFile* cameraFile = nullptr;
  gp_file_new(&cameraFile);
  int result = gp_camera_capture_preview(camera_, cameraFile, context_);
  if (result >= GP_OK) {
    const char* data = nullptr;
    unsigned long size = 0;
    result = gp_file_get_data_and_size(cameraFile, &data, &size);
    if (result >= GP_OK) bytes.assign(data, data + size);
  }
  gp_file_unref(cameraFile);
  return result;
}

}  // namespace ptptest
