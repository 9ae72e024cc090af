// The message pump over Qt's event loop: the UI thread blocks in Qt, never spins.
#include "fmx/QtPump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <memory>

#include "fmx/Classes.h"

namespace fmx {

namespace {

// Depth of the PostedWorkHolds alive, and whether work came while one was.
int holds = 0;
bool heldBack = false;

// Runs `work` as Qt runs an event handler: what it throws goes to the standard exception handling.
template <typename Work>
void asEventHandler(Work work) {
  try {
    work();
  } catch (...) {
    HandleEventException(nullptr);
  }
}

class QtPumpBackend final : public win32::PumpBackend {
 public:
  // The program waits for something (a capture, a download): while a poll is set, Qt's wait
  // ends on the short period so that GetMessageA polls again soon.
  void waitForWork() override {
    if (waitTimer_) waitTimer_->start();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (waitTimer_) waitTimer_->stop();
  }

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

  // A timer of Qt's loop, so that an idle window polls without another thread waking it; it
  // also fires inside a GetMessageA that waits in Qt.
  void pollingChanged(bool polling) override {
    if (!polling) {
      pollTimer_.reset();
      waitTimer_.reset();
      return;
    }
    if (pollTimer_) return;
    waitTimer_ = std::make_unique<QTimer>();
    waitTimer_->setTimerType(Qt::PreciseTimer);
    waitTimer_->setSingleShot(true);
    waitTimer_->setInterval(static_cast<int>(win32::kWaitPollPeriodMs));  // its firing ends the wait
    pollTimer_ = std::make_unique<QTimer>();
    pollTimer_->setTimerType(Qt::PreciseTimer);
    pollTimer_->setInterval(static_cast<int>(win32::kPumpPollPeriodMs));
    QObject::connect(pollTimer_.get(), &QTimer::timeout, [] {
      if (holds == 0) asEventHandler([] { win32::runPumpPoll(); });
    });
    pollTimer_->start();
  }

 private:
  void runPosted() {
    runQueued_ = false;
    if (holds > 0) {
      heldBack = true;
      return;
    }
    asEventHandler([] { win32::dispatchPending(); });
  }

  std::atomic<bool> runQueued_{false};
  std::unique_ptr<QTimer> pollTimer_;
  std::unique_ptr<QTimer> waitTimer_;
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
