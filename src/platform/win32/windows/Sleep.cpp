// Sleep: the system's own, or the hook through which tests record the requested pauses.
#include "win32/Win32.h"

#include <mutex>

namespace {
std::mutex hookMutex;
std::function<void(DWORD)>& hook() {
  static std::function<void(DWORD)> current;
  return current;
}
}  // namespace

namespace win32 {

void sleep(DWORD milliseconds) {
  std::function<void(DWORD)> current;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    current = hook();
  }
  if (current) {
    current(milliseconds);
    return;
  }
  (Sleep)(milliseconds);
}

void setSleepHook(std::function<void(DWORD)> newHook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  hook() = std::move(newHook);
}

}  // namespace win32
