// Sleep, with a hook through which tests record the requested pauses instead of waiting, and a
// waiter through which the toolkit keeps the windows painting while the UI thread sleeps.
#include "win32/Win32.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {
std::mutex hookMutex;
std::function<void(DWORD)>& hook() {
  static std::function<void(DWORD)> current;
  return current;
}
std::function<bool(DWORD)>& waiter() {
  static std::function<bool(DWORD)> current;
  return current;
}
}  // namespace

void Sleep(DWORD milliseconds) {
  std::function<void(DWORD)> current;
  std::function<bool(DWORD)> currentWaiter;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    current = hook();
    currentWaiter = waiter();
  }
  if (current) {
    current(milliseconds);
    return;
  }
  if (currentWaiter && currentWaiter(milliseconds)) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace win32 {
void setSleepHook(std::function<void(DWORD)> newHook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  hook() = std::move(newHook);
}
void setSleepWaiter(std::function<bool(DWORD)> newWaiter) {
  std::lock_guard<std::mutex> lock(hookMutex);
  waiter() = std::move(newWaiter);
}
}  // namespace win32
