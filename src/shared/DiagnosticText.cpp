/*
 * Both helpers cut text to fit a fixed buffer and keep its terminator.
 */
#include "shared/DiagnosticText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "win32/Win32.h"

void debugPrintf(const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  // Anything past 1023 characters is dropped.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  OutputDebugStringA(text);
}

void copyText(char* target, std::size_t targetSize, const char* source, std::size_t sourceCapacity) {
  // With no room even for the terminator, targetSize - 1 would wrap around.
  if (targetSize == 0) return;
  const std::size_t length = std::min(strnlen(source, sourceCapacity), targetSize - 1);
  std::memcpy(target, source, length);
  target[length] = '\0';
}
