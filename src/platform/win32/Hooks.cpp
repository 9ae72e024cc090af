// The hooks' state, shared by the POSIX functions and the Windows wrappers.
#include "win32/Hooks.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex sinkMutex;
std::function<void(const char*)>& sink() {
  static std::function<void(const char*)> current;
  return current;
}

std::mutex sleepMutex;
std::function<void(DWORD)>& sleepHook() {
  static std::function<void(DWORD)> current;
  return current;
}
std::function<bool(DWORD)>& sleepWaiter() {
  static std::function<bool(DWORD)> current;
  return current;
}

// Bytes WriteFile may still store; kNoWriteLimit: no limit.
std::atomic<std::uint64_t> writeLimit{win32::kNoWriteLimit};

std::mutex fileCallMutex;
std::function<void(win32::FileCall, const char*)>& fileCallHook() {
  static std::function<void(win32::FileCall, const char*)> current;
  return current;
}

}  // namespace

namespace win32 {

void setDebugSink(std::function<void(const char*)> newSink) {
  std::lock_guard<std::mutex> lock(sinkMutex);
  sink() = std::move(newSink);
}

void setSleepHook(std::function<void(DWORD)> newHook) {
  std::lock_guard<std::mutex> lock(sleepMutex);
  sleepHook() = std::move(newHook);
}

void setSleepWaiter(std::function<bool(DWORD)> newWaiter) {
  std::lock_guard<std::mutex> lock(sleepMutex);
  sleepWaiter() = std::move(newWaiter);
}

void setWriteLimit(std::uint64_t bytes) { writeLimit = bytes; }

void setFileCallHook(std::function<void(FileCall, const char*)> hook) {
  std::lock_guard<std::mutex> lock(fileCallMutex);
  fileCallHook() = std::move(hook);
}

namespace hooks {

bool debugSinkTook(LPCSTR text) {
  std::lock_guard<std::mutex> lock(sinkMutex);
  if (!sink()) return false;
  sink()(text);
  return true;
}

bool sleepTaken(DWORD milliseconds) {
  std::function<void(DWORD)> hook;
  std::function<bool(DWORD)> waiter;
  {
    std::lock_guard<std::mutex> lock(sleepMutex);
    hook = sleepHook();
    waiter = sleepWaiter();
  }
  if (hook) {
    hook(milliseconds);
    return true;
  }
  // The waiter declines when it cannot wait on the calling thread.
  return waiter && waiter(milliseconds);
}

std::uint64_t reserveWriteBytes(std::uint64_t wanted) {
  std::uint64_t left = writeLimit.load();
  for (;;) {
    if (left == kNoWriteLimit) return wanted;
    const std::uint64_t granted = wanted < left ? wanted : left;
    if (writeLimit.compare_exchange_weak(left, left - granted)) return granted;
  }
}

void tellFileCall(FileCall call, const char* hostPath) {
  std::function<void(FileCall, const char*)> hook;
  {
    std::lock_guard<std::mutex> lock(fileCallMutex);
    hook = fileCallHook();
  }
  // Called unlocked and once: the file calls the hook itself makes are not told to it.
  static thread_local bool telling = false;
  if (!hook || telling) return;
  telling = true;
  hook(call, hostPath);
  telling = false;
}

}  // namespace hooks
}  // namespace win32
