// The message pump over Qt's event loop: the UI thread blocks in Qt, never spins.
#include "fmx/QtPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>

#include "fmx/Classes.h"

namespace fmx {

namespace {

// Depth of the PostedWorkHolds alive, and whether work came while one was.
int holds = 0;
bool heldBack = false;

class QtPumpBackend final : public win32::PumpBackend {
 public:
  void waitForWork() override { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

  void wake() override {
    // One queued call runs everything posted before it starts, so posts in between need no other.
    if (runQueued_.exchange(true)) return;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
      runQueued_ = false;
      return;
    }
    QMetaObject::invokeMethod(application, [this] { runPosted(); }, Qt::QueuedConnection);
  }

 private:
  void runPosted() {
    runQueued_ = false;
    if (holds > 0) {
      heldBack = true;
      return;
    }
    try {
      win32::dispatchPending();
    } catch (...) {
      HandleEventException(nullptr);
    }
  }

  std::atomic<bool> runQueued_{false};
};

}  // namespace

win32::PumpBackend* qtPumpBackend() {
  static auto* backend = new QtPumpBackend;  // outlives every thread that may still post
  return backend;
}

PostedWorkHold::PostedWorkHold() { ++holds; }

PostedWorkHold::~PostedWorkHold() {
  if (--holds > 0 || !heldBack) return;
  heldBack = false;
  qtPumpBackend()->wake();
}

}  // namespace fmx
