// SetConsoleCtrlHandler: registered with the system, and remembered so that tests can deliver an
// event in-process as the system's console thread would.
#include "win32/Win32.h"

#include <mutex>
#include <vector>

namespace {
std::mutex handlersMutex;
std::vector<PHANDLER_ROUTINE>& handlers() {
  static std::vector<PHANDLER_ROUTINE> registered;
  return registered;
}
}  // namespace

namespace win32 {

BOOL setConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
  if (handler == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(handlersMutex);
  std::vector<PHANDLER_ROUTINE>& list = handlers();
  if (add) {
    if (!(SetConsoleCtrlHandler)(handler, TRUE)) return FALSE;
    list.push_back(handler);
    return TRUE;
  }
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it != handler) continue;
    list.erase(std::next(it).base());
    (SetConsoleCtrlHandler)(handler, FALSE);
    return TRUE;
  }
  return FALSE;
}

BOOL raiseConsoleCtrlEvent(DWORD ctrlType) {
  std::vector<PHANDLER_ROUTINE> list;
  {
    std::lock_guard<std::mutex> lock(handlersMutex);
    list = handlers();
  }
  // The last handler registered is asked first, as the system does.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)(ctrlType)) return TRUE;
  return FALSE;
}

}  // namespace win32
