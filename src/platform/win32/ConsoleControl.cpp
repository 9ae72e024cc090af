// SetConsoleCtrlHandler over SIGINT. The signal handler only reads a fixed table of handler
// pointers and calls them; the handlers themselves set async-signal-safe flags.
#include "win32/Win32.h"

#include <csignal>
#include <mutex>

namespace {

constexpr int kMaxHandlers = 8;
volatile std::sig_atomic_t handlerCount = 0;
PHANDLER_ROUTINE handlers[kMaxHandlers] = {};
std::mutex registrationMutex;
struct sigaction previousAction {};
bool installed = false;

void onSigint(int) {
  if (win32::raiseConsoleCtrlEvent(CTRL_C_EVENT)) return;
  // Nobody handled it: end the process as the default console handler does.
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
}

void installSignalHandler() {
  if (installed) return;
  struct sigaction action {};
  action.sa_handler = onSigint;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousAction);
  installed = true;
}

void restoreSignalHandler() {
  if (!installed) return;
  sigaction(SIGINT, &previousAction, nullptr);
  installed = false;
}

}  // namespace

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
  if (handler == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(registrationMutex);
  if (add) {
    if (handlerCount >= kMaxHandlers) return FALSE;
    handlers[handlerCount] = handler;
    handlerCount = handlerCount + 1;
    installSignalHandler();
    return TRUE;
  }
  for (int i = handlerCount - 1; i >= 0; --i) {
    if (handlers[i] != handler) continue;
    for (int j = i; j + 1 < handlerCount; ++j) handlers[j] = handlers[j + 1];
    handlerCount = handlerCount - 1;
    handlers[handlerCount] = nullptr;
    if (handlerCount == 0) restoreSignalHandler();
    return TRUE;
  }
  return FALSE;
}

namespace win32 {
BOOL raiseConsoleCtrlEvent(DWORD ctrlType) {
  // The last handler registered is asked first, as on Windows.
  for (int i = handlerCount - 1; i >= 0; --i) {
    PHANDLER_ROUTINE handler = handlers[i];
    if (handler != nullptr && handler(ctrlType)) return TRUE;
  }
  return FALSE;
}
}  // namespace win32
