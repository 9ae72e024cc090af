#include "canon/DownloadWait.h"

#include <algorithm>
#include <atomic>

#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace canon {
namespace {

// Atomic: a library may report progress from its own thread.
std::atomic<DWORD> lastProgressTick{0};

// Wakes the pump often enough to notice the limit, without spinning when it is long.
UINT timerPeriodFor(std::uint32_t limitMs) { return std::clamp<UINT>(limitMs / 4, 1, 1000); }

bool failed = false;

}  // namespace

void noteDownloadFailed() { failed = true; }
bool downloadFailed() { return failed; }
void clearDownloadFailure() { failed = false; }

void noteTransferProgress() { lastProgressTick = GetTickCount(); }

WaitEnd pumpUntilDownloadDone(std::uint32_t noProgressLimitMs) {
  noteTransferProgress();
  const UINT_PTR timer = SetTimer(nullptr, 0, timerPeriodFor(noProgressLimitMs), nullptr);
  WaitEnd end = WaitEnd::quit;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (downloadDone) {
      end = WaitEnd::downloadsDone;
      break;
    }
    if (failed) {
      end = WaitEnd::downloadFailed;
      break;
    }
    if (GetTickCount() - lastProgressTick >= noProgressLimitMs) {
      end = WaitEnd::noProgress;
      break;
    }
  }
  KillTimer(nullptr, timer);
  return end;
}

}  // namespace canon
