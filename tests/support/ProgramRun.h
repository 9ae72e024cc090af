// What every test of the program's own code sets up around it: the shared state as at start-up,
// an empty message queue, short waits, and the debug output and sleeps recorded instead of
// written or slept. All of it is put back when the object goes (the shared state reset again,
// so that a live view image still held is released).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "win32/Win32.h"

namespace testsupport {

class ProgramRun {
 public:
  ProgramRun();
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // The back ends write from their own threads too.
  std::string debugText() const;
  std::vector<DWORD> sleeps() const;
  void clearDebug();
  void clearSleeps();

  // Runs at every sleep the code requests (after it was recorded).
  std::function<void(DWORD)> onSleep;

  // The program's own wait limits instead of the tests' short ones, for work as large and slow
  // as a user's (full-size pictures); put back to the short ones by the next ProgramRun.
  static void useProgramWaitLimits();

 private:
  mutable std::mutex mutex_;
  std::string debug_;
  std::vector<DWORD> sleeps_;
};

// Gets and dispatches the UI thread's messages (the pump also fetches the Canon library's events)
// until `done` holds or `limitMs` passed; false on the limit.
bool pumpMessagesUntil(const std::function<bool()>& done, unsigned limitMs);

}  // namespace testsupport
