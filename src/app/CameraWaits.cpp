/*
 * Counts the running waits by kind through the lifetime of `Scope` objects; the destructor that
 * ends the last one runs the finish put off by `finishAfterWaits`.
 */
#include "app/CameraWaits.h"

#include <utility>

CameraWaits::Scope::Scope(CameraWaits& waits, Kind kind) : waits_(waits), kind_(kind) {
  if (kind == Kind::liveView) {
    ++waits_.liveViews_;
    return;
  }
  if (waits_.commands_++ == 0 && waits_.onCommandsRunning) waits_.onCommandsRunning(true);
}

CameraWaits::Scope::~Scope() {
  if (kind_ == Kind::liveView) {
    --waits_.liveViews_;
  } else if (--waits_.commands_ == 0 && waits_.onCommandsRunning) {
    waits_.onCommandsRunning(false);
  }
  if (waits_.anyRunning() || !waits_.pendingFinish_) return;
  // Taken out before it is called, so a wait ending inside `finish` cannot run it again.
  const std::function<void()> finish = std::exchange(waits_.pendingFinish_, nullptr);
  finish();
}

void CameraWaits::finishAfterWaits(std::function<void()> finish) {
  if (anyRunning())
    pendingFinish_ = std::move(finish);
  else
    finish();
}
