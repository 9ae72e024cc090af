// Debug output: the text goes unchanged to standard error, or to the sink a test installed.
#include "win32/Win32.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex sinkMutex;
std::function<void(const char*)>& sink() {
  static std::function<void(const char*)> current;
  return current;
}
}  // namespace

void OutputDebugStringA(LPCSTR text) {
  if (text == nullptr) return;
  std::lock_guard<std::mutex> lock(sinkMutex);
  if (sink()) {
    sink()(text);
  } else {
    std::fputs(text, stderr);
  }
}

namespace win32 {
void setDebugSink(std::function<void(const char*)> newSink) {
  std::lock_guard<std::mutex> lock(sinkMutex);
  sink() = std::move(newSink);
}
}  // namespace win32
