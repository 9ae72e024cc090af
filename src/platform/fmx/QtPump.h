// The message pump's Qt back end.
#pragma once

#include "win32/Win32.h"

namespace fmx {

// Waiting for a message runs Qt's events until something happens; posting from any thread wakes
// Qt's loop, which runs the posted work itself when nobody waits in GetMessageA. While a pump poll
// is set, a timer of Qt's loop runs it (except while posted work is held back).
win32::PumpBackend* qtPumpBackend();

// UI thread: while one lives, Qt's loop leaves the posted work queued (it would start handlers);
// the last one to go wakes the loop for what came meanwhile.
class PostedWorkHold {
 public:
  PostedWorkHold();
  ~PostedWorkHold();
  PostedWorkHold(const PostedWorkHold&) = delete;
  PostedWorkHold& operator=(const PostedWorkHold&) = delete;
};

}  // namespace fmx
