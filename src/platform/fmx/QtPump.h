// The message pump's Qt back end.
#pragma once

#include "win32/Win32.h"

namespace fmx {

// Waiting for a message runs Qt's events until something happens; posting from any thread wakes
// Qt's loop, which runs the posted work itself when nobody waits in GetMessageA.
win32::PumpBackend* qtPumpBackend();

}  // namespace fmx
