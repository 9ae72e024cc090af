// The UI thread's sleeps and transfer steps inside a camera wait: the windows repaint and timers
// tick, nothing the user does starts a handler.
#pragma once

#include "win32/Win32.h"

namespace fmx {

// Runs Qt's paint and timer work for `milliseconds`, dropping user input and holding posted
// work back; false (nothing done) off the UI thread or without an application.
bool paintingSleep(DWORD milliseconds);

// The same for the paint and timer work that is due now, without waiting: for a transfer that
// holds the UI thread between its steps. Nothing off the UI thread or without an application.
void paintDueWork();

}  // namespace fmx
