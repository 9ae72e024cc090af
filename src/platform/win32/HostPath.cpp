#include "win32/HostPath.h"

#include <algorithm>

namespace win32 {
std::string hostPath(const char* windowsPath) {
  std::string path = windowsPath == nullptr ? std::string() : std::string(windowsPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}
}  // namespace win32
