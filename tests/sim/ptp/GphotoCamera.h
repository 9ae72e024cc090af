// libgphoto2's public API around one camera on a PTP/IP port, for the contract tests: each call
// returns libgphoto2's result code, and the values a test checks.
#pragma once

#include <gphoto2/gphoto2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ptptest {

struct AddedFile {
  std::string folder;
  std::string name;
};

// Puts /dev/null on descriptor 0 when it is closed (see GphotoCamera::close()).
void keepStandardInputTaken();

class GphotoCamera {
 public:
  GphotoCamera();
  ~GphotoCamera();
  GphotoCamera(const GphotoCamera&) = delete;
  GphotoCamera& operator=(const GphotoCamera&) = delete;

  // gp_camera_init on `portPath` as the generic PTP/IP camera.
  int open(const std::string& portPath);
  void close();
  Camera* camera() { return camera_; }
  GPContext* context() { return context_; }

  int summary(std::string& text);
  // The named setting's value as text (toggles and ranges printed as numbers).
  int getConfig(const std::string& name, std::string& value, std::vector<std::string>* choices = nullptr);
  int setConfig(const std::string& name, const std::string& value);
  int setToggle(const std::string& name, int value);

  int triggerCapture();
  // Waits up to `millis` for the next file added; other events are skipped.
  int waitForFileAdded(int millis, std::optional<AddedFile>& added);
  int fileGet(const AddedFile& file, std::vector<std::uint8_t>& bytes);
  int fileRead(const AddedFile& file, std::uint64_t offset, std::uint64_t size, std::vector<std::uint8_t>& bytes);
  int fileDelete(const AddedFile& file);
  int capturePreview(std::vector<std::uint8_t>& bytes);

 private:
  GPContext* context_ = nullptr;
  Camera* camera_ = nullptr;
  bool open_ = false;
};

}  // namespace ptptest
