// The UI thread's sleeps and transfer steps inside a camera wait: the windows repaint and timers
// tick, nothing the user does starts a handler.
#pragma once

#include "win32/Win32.h"

namespace fmx {

// Runs Qt's paint and timer work for `milliseconds`, holding the user's input and posted work
// back; false (nothing done) off the UI thread or without an application.
bool paintingSleep(DWORD milliseconds);

// The same for the paint and timer work that is due now, without waiting: for a transfer that
// holds the UI thread between its steps. Nothing off the UI thread or without an application.
void paintDueWork();

// What the user does during such a sleep or step is dropped, as clicks on a running capture are,
// except while an InputReplay lives: then it is handed on, in order, once the sleep is over (for
// camera calls made where every control still works, such as the live view loop's). A window
// manager's close is never dropped: it is handed on once the sleep is over.
class InputReplay {
 public:
  InputReplay();
  ~InputReplay();
  InputReplay(const InputReplay&) = delete;
  InputReplay& operator=(const InputReplay&) = delete;
};

// Drops the user's input that came during a wait and still waits to be handled, and lets go of
// a button pressed in it: a click made during a wait that ignores it does not act after it.
void dropInputOfWait();

}  // namespace fmx
