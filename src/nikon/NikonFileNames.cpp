#include "nikon/NikonFileNames.h"

#include <climits>
#include <cstdio>
#include <string>

#include "win32/Win32.h"

namespace nikon {

namespace {

// Any entry under the name takes it, whatever its type (a FIFO, a folder, a dangling link). It is
// looked at, never opened: opening a FIFO waits for a writer that may never come.
bool nameTaken(const char* name) {
  if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// The first free name for a number above `last`, up to `largest`; empty when none is left.
template <typename Format>
std::string nextFreeName(long& last, long largest, Format format) {
  char name[30];
  while (last < largest) {
    format(name, ++last);
    if (!nameTaken(name)) return name;
  }
  return {};
}

}  // namespace

SafeFile::NameChoice pictureNames(const char* prefix, const char* extension) {
  return [prefix = std::string(prefix), extension = std::string(extension), last = 0L](unsigned) mutable {
    return nextFreeName(last, 0xFFFF, [&](char(&name)[30], long number) {
      std::snprintf(name, sizeof name, "%s%03d%s", prefix.c_str(), static_cast<int>(number), extension.c_str());
    });
  };
}

SafeFile::NameChoice movieNames() {
  return [last = 0L](unsigned) mutable {
    return nextFreeName(last, INT_MAX - 1, [](char(&name)[30], long number) {
      std::snprintf(name, sizeof name, "MovieData%03d.%s", static_cast<int>(number), "mov");
    });
  };
}

}  // namespace nikon
