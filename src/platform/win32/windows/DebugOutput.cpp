// Debug output: the system's own, or the sink a test installed.
#include "win32/Hooks.h"

namespace win32 {
void outputDebugString(LPCSTR text) {
  if (text != nullptr && !hooks::debugSinkTook(text)) (OutputDebugStringA)(text);
}
}  // namespace win32
