// Debug output: the text goes unchanged to standard error, or to the sink a test installed.
#include <cstdio>

#include "win32/Hooks.h"

void OutputDebugStringA(LPCSTR text) {
  if (text == nullptr) return;
  if (!win32::hooks::debugSinkTook(text)) std::fputs(text, stderr);
}
