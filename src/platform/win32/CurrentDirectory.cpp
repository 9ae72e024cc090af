// GetCurrentDirectoryA with the Windows buffer rule.
#include "win32/Win32.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

// For "/home" a buffer of 6 receives the path and 5 comes back; a buffer of 5 stays untouched and
// 6 comes back.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::vector<char> path(4096);
  while (getcwd(path.data(), path.size()) == nullptr) {
    // Only ERANGE is cured by a longer buffer.
    if (errno != ERANGE || path.size() > (1u << 20)) return 0;
    path.resize(path.size() * 2);
  }
  const std::size_t length = std::strlen(path.data());
  if (buffer == nullptr || bufferLength < length + 1) return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, path.data(), length + 1);
  return static_cast<DWORD>(length);
}
