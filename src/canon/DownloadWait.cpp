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
// Files of earlier shots whose waits ended before they arrived; the camera sends in order, so
// they come before the files of a later shot.
int lateFiles = 0;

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
  // Failed files have arrived; the rest of the shot is still on its way.
  if (end != WaitEnd::downloadsDone) lateFiles += std::max(0, imagesPending - failedDownloads);
  return end;
}

bool claimLateFile() {
  if (lateFiles == 0) return false;
  --lateFiles;
  return true;
}

void forgetLateFiles() { lateFiles = 0; }

}  // namespace canon
