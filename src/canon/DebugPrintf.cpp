/*
 * Formats into a 1024-byte stack buffer, so text beyond 1023 characters is cut off before it is
 * sent.
 */
#include "DebugPrintf.h"

#include <cstdarg>
#include <cstdio>

#include "platform/win32/Win32.h"

namespace canon {

void debugPrintf(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  OutputDebugStringA(text);
}

}  // namespace canon
