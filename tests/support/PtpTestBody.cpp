#include "support/PtpTestBody.h"

#include <cstdlib>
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

PtpTestBody::PtpTestBody(ptpsim::Model model, ptpsim::BodyOptions options) {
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
