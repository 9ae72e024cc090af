// Debug output: the system's own, or the sink a test installed.
#include "win32/Win32.h"

#include <mutex>

namespace {
std::mutex sinkMutex;
std::function<void(const char*)>& sink() {
  static std::function<void(const char*)> current;
  return current;
}
}  // namespace

namespace win32 {

void outputDebugString(LPCSTR text) {
  if (text == nullptr) return;
  std::lock_guard<std::mutex> lock(sinkMutex);
  if (sink()) {
    sink()(text);
  } else {
    (OutputDebugStringA)(text);
  }
}

void setDebugSink(std::function<void(const char*)> newSink) {
  std::lock_guard<std::mutex> lock(sinkMutex);
  sink() = std::move(newSink);
}

}  // namespace win32
