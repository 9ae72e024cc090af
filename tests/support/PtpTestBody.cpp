#include "support/PtpTestBody.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "support/Environment.h"

namespace testsupport {

// HOME set to a scratch folder, shared by the bodies that live at the same time.
class ScratchHome {
 public:
  ScratchHome() : folder_("vendrasko-ptp-home", ScratchDirectory::Current::stayOutside) {
    if (const char* home = std::getenv("HOME")) previous_ = home;
    setEnvironment("HOME", folder_.path().c_str());
  }
  ~ScratchHome() {
    if (previous_) {
      setEnvironment("HOME", previous_->c_str());
    } else {
      ::unsetenv("HOME");
    }
  }
  const std::string& path() const { return folder_.path(); }

 private:
  ScratchDirectory folder_;
  std::optional<std::string> previous_;
};

namespace {
std::mutex homeMutex;
std::weak_ptr<ScratchHome> sharedHome;
}  // namespace

void useOnlyPtpDrivers() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Lives as long as the process; removed at its end.
    static ScratchDirectory drivers("vendrasko-gphoto2-drivers", ScratchDirectory::Current::stayOutside);
    namespace fs = std::filesystem;
    const fs::path cameras = fs::path(drivers.path()) / "camlibs";
    const fs::path ports = fs::path(drivers.path()) / "iolibs";
    fs::create_directories(cameras);
    fs::create_directories(ports);
    fs::create_symlink(fs::path(GPHOTO2_CAMLIB_DIR) / "ptp2.so", cameras / "ptp2.so");
    fs::create_symlink(fs::path(GPHOTO2_IOLIB_DIR) / "ptpip.so", ports / "ptpip.so");
    setEnvironment("CAMLIBS", cameras.c_str());
    setEnvironment("IOLIBS", ports.c_str());
    // Kept loaded when libgphoto2 lets it go, so that a sanitizer's report can name it (its
    // failed camera_init leaks; tests/sim/ptp/lsan.supp passes over that).
    dlopen((cameras / "ptp2.so").c_str(), RTLD_NOW | RTLD_NODELETE);
  });
}

PtpTestBody::PtpTestBody(ptpsim::Model model, ptpsim::BodyOptions options) {
  useOnlyPtpDrivers();
  {
    std::lock_guard lock(homeMutex);
    home_ = sharedHome.lock();
    if (!home_) {
      home_ = std::make_shared<ScratchHome>();
      sharedHome = home_;
    }
  }
  options.model = model;
  options.paced = false;
  options.port = 0;
  body_ = std::make_unique<ptpsim::PtpBody>(std::move(options));
}

PtpTestBody::~PtpTestBody() {
  body_.reset();
  std::lock_guard lock(homeMutex);
  home_.reset();
}

std::string PtpTestBody::home() const { return home_->path(); }

}  // namespace testsupport
