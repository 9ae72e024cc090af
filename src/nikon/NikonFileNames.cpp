#include "nikon/NikonFileNames.h"

#include <climits>
#include <cstdio>
#include <string>

namespace nikon {

namespace {

// A name is taken when a file of that name opens for reading.
bool fileExists(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// The first free name for a number above `last`, up to `largest`; empty when none is left.
template <typename Format>
std::string nextFreeName(long& last, long largest, Format format) {
  char name[30];
  while (last < largest) {
    format(name, ++last);
    if (!fileExists(name)) return name;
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
