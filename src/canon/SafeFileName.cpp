#include "canon/SafeFileName.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "shared/FileNameLength.h"

namespace canon {
namespace {

constexpr char kModuleExtension[] = ".md3";

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool endsWithModuleExtension(const std::string& name) {
  const std::size_t length = sizeof kModuleExtension - 1;
  if (name.size() < length) return false;
  return std::equal(name.end() - static_cast<std::ptrdiff_t>(length), name.end(), kModuleExtension,
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Cuts the name to `limit` bytes in its stem, so that the extension survives, and never through
// a UTF-8 character. An extension too long to keep is cut with the rest.
std::string fitted(const std::string& name, std::size_t limit) {
  if (name.size() <= limit) return name;
  const std::size_t dot = name.rfind('.');
  const bool keepExtension = dot != std::string::npos && dot > 0 && name.size() - dot <= limit / 2;
  const std::string extension = keepExtension ? name.substr(dot) : std::string();
  return name.substr(0, fileNameCut(name, limit - extension.size())) + extension;
}

}  // namespace

void safeBaseName(const char* name, std::size_t nameCapacity, char* out, std::size_t outSize) {
  if (outSize == 0) return;
  const std::size_t length = strnlen(name, nameCapacity);
  std::size_t start = 0;
  for (std::size_t i = 0; i < length; ++i)
    if (isSeparator(name[i])) start = i + 1;

  std::string base;
  for (std::size_t i = start; i < length; ++i)
    if (!isControl(static_cast<unsigned char>(name[i]))) base += name[i];

  if (base.empty() || base == "." || base == "..") {
    static unsigned generated = 0;
    char made[32];
    std::snprintf(made, sizeof made, "canon-item-%04u", ++generated);
    base = made;
  }
  // A hidden name, or one a command would read as an option, is shown as a plain one.
  if (base[0] == '.' || base[0] == '-') base[0] = '_';
  // The module search must never take a picture for the camera module, also when cutting a long
  // name leaves the module extension at its end.
  if (endsWithModuleExtension(base)) base += '_';
  const std::size_t limit = std::min(kLongestFileName, outSize - 1);
  std::string result = fitted(base, limit);
  if (endsWithModuleExtension(result)) {
    if (result.size() < limit) {
      result += '_';
    } else {
      result.back() = '_';
    }
  }
  std::memcpy(out, result.data(), result.size());
  out[result.size()] = '\0';
}

}  // namespace canon
