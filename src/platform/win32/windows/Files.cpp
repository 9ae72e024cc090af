// WriteFile: the system's own, held to the full-disk limit a test set; and the file helpers of
// this layer over the system's calls.
#include "win32/Hooks.h"

#include <sddl.h>  // after windows.h, which it needs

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

BOOL createPrivateFolder(LPCSTR name) {
  // Protected (no rights inherited from the parent), full access for the folder's owner only,
  // passed on to what is created inside.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;OICI;FA;;;OW)", SDDL_REVISION_1, &descriptor,
                                                            nullptr)) {
    return FALSE;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const BOOL created = CreateDirectoryA(name, &attributes);
  const DWORD error = GetLastError();
  LocalFree(descriptor);
  SetLastError(error);
  return created;
}

namespace {
bool identify(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return file != nullptr && file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
}
bool sameIdentity(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other) {
  return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
         one.nFileIndexLow == other.nFileIndexLow;
}
}  // namespace

bool sameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION one{};
  BY_HANDLE_FILE_INFORMATION other{};
  return identify(a, one) && identify(b, other) && sameIdentity(one, other);
}

bool nameHolds(LPCSTR name, HANDLE file) {
  // No access asked: the look conflicts with no other opener's sharing.
  HANDLE named = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  BY_HANDLE_FILE_INFORMATION one{};
  BY_HANDLE_FILE_INFORMATION other{};
  const bool same = identify(named, one) && identify(file, other) && sameIdentity(one, other) &&
                    (one.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  if (named != INVALID_HANDLE_VALUE) CloseHandle(named);
  return same;
}

bool processRunning(DWORD processId) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}
}  // namespace win32
