#include "win32/HostPath.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace win32 {

namespace {
// How much of `path` is the current directory, spelled as the host spells it: 0 when it does not
// start with it (followed by a separator or nothing).
std::size_t currentDirectoryPart(const std::string& path) {
  if (path.empty() || path[0] != '/') return 0;
  char directory[PATH_MAX];
  if (getcwd(directory, sizeof directory) == nullptr) return 0;
  const std::size_t length = std::strlen(directory);
  if (path.compare(0, length, directory) != 0) return 0;
  if (path.size() > length && path[length] != '\\' && path[length] != '/') return 0;
  return length;
}
}  // namespace

std::string hostPath(const char* windowsPath) {
  std::string path = windowsPath == nullptr ? std::string() : std::string(windowsPath);
  if (path.find('\\') == std::string::npos) return path;
  std::replace(path.begin() + static_cast<std::ptrdiff_t>(currentDirectoryPart(path)), path.end(), '\\', '/');
  return path;
}

}  // namespace win32
