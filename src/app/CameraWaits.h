// The handlers that wait for a camera while pumping messages: captures, the movie wait and the
// live view loop. Other handlers run inside those waits, so the window asks here whether a
// click must be ignored and when a close may destroy the camera.
#pragma once

#include <functional>

class CameraWaits {
 public:
  enum class Kind {
    command,   // a capture or the wait for the movie file: capture and movie clicks are ignored
    liveView,  // the live view loop: everything still runs inside it
  };

  // Marks one wait for as long as it lives; when the outermost wait ends, a close put off by
  // `finishAfterWaits` is finished.
  class Scope {
   public:
    Scope(CameraWaits& waits, Kind kind);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CameraWaits& waits_;
    Kind kind_;
  };

  // A capture or the movie wait runs (possibly further out than a live view loop).
  bool commandRunning() const { return commands_ > 0; }
  bool anyRunning() const { return commands_ + liveViews_ > 0; }

  // Runs `finish` at once when no wait runs, else when the outermost one has returned.
  void finishAfterWaits(std::function<void()> finish);

  // Told true when the first capture or movie wait begins, false when the last one has ended.
  std::function<void(bool running)> onCommandsRunning;

 private:
  int commands_ = 0;
  int liveViews_ = 0;
  std::function<void()> pendingFinish_;
};
