// A simulated PTP/IP camera body for a test: started in this process on a free port of
// 127.0.0.1, with its pacing off, and HOME pointed at a scratch folder while it lives, because
// libgphoto2 writes its PTP/IP GUID (and its settings) under $HOME. Hand libgphoto2 portPath().
// Two bodies may live at once; the first one's HOME folder serves both, and HOME comes back
// when the last goes.
#pragma once

#include <memory>
#include <string>

#include "sim/ptp/PtpBody.h"
#include "support/ScratchDirectory.h"

namespace testsupport {

// Lets libgphoto2 load only its PTP camera driver and its PTP/IP port driver (CAMLIBS and
// IOLIBS pointed at a folder with just those), for the whole process, before its first use:
// opening a camera is quicker, and the other drivers, which leak when libgphoto2 unloads them,
// stay out of the sanitizers' reports. Called by PtpTestBody; idempotent.
void useOnlyPtpDrivers();

class PtpTestBody {
 public:
  explicit PtpTestBody(ptpsim::Model model, ptpsim::BodyOptions options = {});
  ~PtpTestBody();
  PtpTestBody(const PtpTestBody&) = delete;
  PtpTestBody& operator=(const PtpTestBody&) = delete;

  ptpsim::PtpBody& body() { return *body_; }
  ptpsim::PtpBody* operator->() { return body_.get(); }
  // "ptpip:127.0.0.1:PORT:PORT": the command and the event port, both named.
  std::string portPath() const { return body_->portPath(); }
  // The folder HOME points at.
  std::string home() const;

 private:
  std::shared_ptr<class ScratchHome> home_;
  std::unique_ptr<ptpsim::PtpBody> body_;
};

}  // namespace testsupport
