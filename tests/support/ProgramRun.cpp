/*
 * Routes the Win32 layer's debug text and sleeps into buffers guarded by one mutex, and its
 * readers hand out copies, so a test can look while other threads still write. The hooks capture
 * the ProgramRun itself, so the destructor takes them out before the buffers go. Hooks, wait
 * limits and shared state belong to the whole process, so two ProgramRuns alive at once would
 * overwrite each other's.
 */
#include "support/ProgramRun.h"

#include "canon/CanonCamera.h"
#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"
#include "shared/TransferState.h"
#include "support/ProgramState.h"
#include "win32/Win32.h"

namespace testsupport {

namespace {

// A wait a test lets run out ends soon; the program's own limits are minutes.
void setWaitLimits(std::uint32_t milliseconds, std::uint32_t commandWaitMs) {
  CanonCamera::captureWaitLimitMs = milliseconds;
  NikonWaitLimits::commandWaitMs = commandWaitMs;
  NikonWaitLimits::itemWaitMs = milliseconds;
  NikonWaitLimits::deliveryWaitMs = milliseconds;
  NikonWaitLimits::emptyMoviePieces = 1000;
}

}  // namespace

ProgramRun::ProgramRun() {
  resetProgramState();
  win32::resetMessageQueue();
  win32::setDebugSink([this](const char* text) {
    std::lock_guard<std::mutex> lock(mutex_);
    debug_ += text;
  });
  win32::setSleepHook([this](DWORD milliseconds) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      sleeps_.push_back(milliseconds);
    }
    // Called after the lock is released, so that the callback can itself call sleeps() or
    // clearSleeps(), which take the same non-recursive mutex.
    if (onSleep) onSleep(milliseconds);
  });
  setWaitLimits(2000, 200);
}

ProgramRun::~ProgramRun() {
  resetProgramState();
  win32::setSleepHook({});
  win32::setDebugSink({});
  setTransferProgressDisplay({});
  win32::resetMessageQueue();
  useProgramWaitLimits();
}

void ProgramRun::useProgramWaitLimits() { setWaitLimits(CanonCamera::kCaptureWaitLimitMs, 60000); }

std::string ProgramRun::debugText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return debug_;
}

std::vector<DWORD> ProgramRun::sleeps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sleeps_;
}

void ProgramRun::clearDebug() {
  std::lock_guard<std::mutex> lock(mutex_);
  debug_.clear();
}

void ProgramRun::clearSleeps() {
  std::lock_guard<std::mutex> lock(mutex_);
  sleeps_.clear();
}

bool pumpMessagesUntil(const std::function<bool()>& done, unsigned limitMs) {
  const DWORD start = GetTickCount();
  // GetMessageA blocks on an empty queue; a timer message about every 10 ms wakes it, so that
  // `done` and the limit are checked again.
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
  MSG msg;
  // The unsigned difference stays right when the tick count wraps around. WM_QUIT ends the loop as
  // well, before the limit.
  while (!done() && GetTickCount() - start < limitMs && GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(nullptr, timer);
  return done();
}

}  // namespace testsupport
