// WriteFile: the system's own, held to the full-disk limit a test set.
#include "win32/Hooks.h"

namespace win32 {
BOOL writeFile(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  const auto allowed = static_cast<DWORD>(hooks::reserveWriteBytes(size));
  if (allowed == size) return (WriteFile)(file, data, size, written, overlapped);
  // A write crossing the limit stores its first part, as a full disk does.
  DWORD stored = 0;
  const BOOL wrote = allowed == 0 || (WriteFile)(file, data, allowed, &stored, overlapped);
  if (written != nullptr) *written = stored;
  if (wrote) SetLastError(ERROR_DISK_FULL);
  return FALSE;
}
}  // namespace win32
