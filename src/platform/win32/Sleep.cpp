// Sleep, unless the test hook records the pause or the toolkit's waiter keeps the windows
// painting through it.
#include <chrono>
#include <thread>

#include "win32/Hooks.h"

void Sleep(DWORD milliseconds) {
  if (win32::hooks::sleepTaken(milliseconds)) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
