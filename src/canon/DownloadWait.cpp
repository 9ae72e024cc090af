#include "canon/DownloadWait.h"

#include <algorithm>
#include <atomic>

#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace canon {
namespace {

// Atomic: a library may report progress from its own thread.
std::atomic<DWORD> lastProgressTick{0};
// Downloads that failed during the running wait.
int failedDownloads = 0;

// Wakes the pump often enough to notice the limit, without spinning when it is long.
UINT timerPeriodFor(std::uint32_t limitMs) { return std::clamp<UINT>(limitMs / 4, 1, 1000); }

}  // namespace

void noteTransferProgress() { lastProgressTick = GetTickCount(); }

void noteTransferFailed() { ++failedDownloads; }

WaitEnd pumpUntilDownloadDone(std::uint32_t noProgressLimitMs) {
  noteTransferProgress();
  failedDownloads = 0;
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
    if (failedDownloads > 0) {
      end = WaitEnd::failed;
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
