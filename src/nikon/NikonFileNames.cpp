#include "nikon/NikonFileNames.h"

#include <climits>
#include <cstdio>

namespace nikon {

namespace {

// A name is taken when a file of that name opens for reading.
bool fileExists(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

bool firstFreePictureName(char (&name)[30], const char* prefix, const char* extension) {
  for (std::uint32_t number = 1; number <= 0xFFFF; ++number) {
    std::snprintf(name, sizeof name, "%s%03d%s", prefix, static_cast<int>(number), extension);
    if (!fileExists(name)) return true;
  }
  return false;
}

bool firstFreeMovieName(char (&name)[30]) {
  for (int number = 1; number < INT_MAX; ++number) {
    std::snprintf(name, sizeof name, "MovieData%03d.%s", number, "mov");
    if (!fileExists(name)) return true;
  }
  return false;
}

}  // namespace nikon
