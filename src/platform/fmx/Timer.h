// The timer: raises OnTimer every Interval ms while enabled.
#pragma once

#include <memory>

#include "fmx/Controls.h"

// Wraps a repeating Qt timer that is already running, at one second, after construction. Changing
// either property restarts the period; an interval of 0 stops it.
class QTimer;

class TTimer : public TFmxObject {
 public:
  explicit TTimer(TComponent* owner);
  // Defined where QTimer is complete, which deleting it requires.
  ~TTimer() override;

  Property<unsigned> Interval{this, &TTimer::interval, &TTimer::setInterval};
  Property<bool> Enabled{this, &TTimer::enabled, &TTimer::setEnabled};
  TNotifyEvent OnTimer;

 private:
  unsigned interval() const { return interval_; }
  void setInterval(unsigned interval);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  void restart();

  std::unique_ptr<QTimer> timer_;
  unsigned interval_ = 1000;
  bool enabled_ = true;
};
