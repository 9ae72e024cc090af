#include "app/CameraWaits.h"

#include <utility>

CameraWaits::Scope::Scope(CameraWaits& waits, Kind kind) : waits_(waits), kind_(kind) {
  ++(kind == Kind::command ? waits_.commands_ : waits_.liveViews_);
}

CameraWaits::Scope::~Scope() {
  --(kind_ == Kind::command ? waits_.commands_ : waits_.liveViews_);
  if (waits_.anyRunning() || !waits_.pendingFinish_) return;
  const std::function<void()> finish = std::exchange(waits_.pendingFinish_, nullptr);
  finish();
}

void CameraWaits::finishAfterWaits(std::function<void()> finish) {
  if (anyRunning())
    pendingFinish_ = std::move(finish);
  else
    finish();
}
