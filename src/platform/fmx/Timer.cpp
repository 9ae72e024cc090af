// Timers over QTimer; they fire from Qt's loop, so also inside a pump that waits for messages.
#include "fmx/Timer.h"

#include <QTimer>

TTimer::TTimer(TComponent* owner) : TFmxObject(owner), timer_(std::make_unique<QTimer>()) {
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { FireEvent(OnTimer, this); });
  restart();
}

TTimer::~TTimer() = default;

void TTimer::setInterval(unsigned interval) {
  interval_ = interval;
  restart();
}

void TTimer::setEnabled(bool enabled) {
  enabled_ = enabled;
  restart();
}

void TTimer::restart() {
  if (enabled_ && interval_ > 0)
    timer_->start(static_cast<int>(interval_));
  else
    timer_->stop();
}
