// Sleep: the system's own, unless the test hook or the toolkit's waiter takes the pause.
#include "win32/Hooks.h"

namespace win32 {
void sleep(DWORD milliseconds) {
  if (!hooks::sleepTaken(milliseconds)) (Sleep)(milliseconds);
}
}  // namespace win32
