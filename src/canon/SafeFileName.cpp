#include "canon/SafeFileName.h"

#include <cstdio>
#include <cstring>

namespace canon {
namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

void safeBaseName(const char* name, std::size_t nameCapacity, char* out, std::size_t outSize) {
  if (outSize == 0) return;
  const std::size_t length = strnlen(name, nameCapacity);
  std::size_t start = 0;
  for (std::size_t i = 0; i < length; ++i)
    if (isSeparator(name[i])) start = i + 1;

  std::size_t written = 0;
  for (std::size_t i = start; i < length && written + 1 < outSize; ++i)
    if (!isControl(static_cast<unsigned char>(name[i]))) out[written++] = name[i];
  out[written] = '\0';

  if (written == 0 || std::strcmp(out, ".") == 0 || std::strcmp(out, "..") == 0) {
    static unsigned generated = 0;
    std::snprintf(out, outSize, "canon-item-%04u", ++generated);
  }
}

}  // namespace canon
