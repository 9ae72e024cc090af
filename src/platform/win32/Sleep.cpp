// Sleep, with a hook through which tests record the requested pauses instead of waiting.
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
}  // namespace

void Sleep(DWORD milliseconds) {
  std::function<void(DWORD)> current;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    current = hook();
  }
  if (current) {
    current(milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace win32 {
void setSleepHook(std::function<void(DWORD)> newHook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  hook() = std::move(newHook);
}
}  // namespace win32
