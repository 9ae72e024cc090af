/*
 * Registers a console control handler, delivers Ctrl+C to it, then removes it and checks that the
 * event no longer arrives. Handler and test share one flag, reset before each delivery.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "win32/Win32.h"

namespace {

// A volatile sig_atomic_t may be written from a signal handler, which SIGINT can involve.
volatile std::sig_atomic_t cancelled = 0;
BOOL WINAPI onControl(DWORD type) {
  if (type != CTRL_C_EVENT) return FALSE;
  cancelled = 1;
  return TRUE;
}

TEST(ConsoleControlTest, CtrlCReachesTheRegisteredHandlerOnlyWhileRegistered) {
  cancelled = 0;
  ASSERT_EQ(SetConsoleCtrlHandler(onControl, TRUE), TRUE);
#if defined(_WIN32)
  win32::raiseConsoleCtrlEvent(CTRL_C_EVENT);  // as the system's console thread delivers it
#else
  std::raise(SIGINT);
#endif
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(win32::raiseConsoleCtrlEvent(1), FALSE) << "other events are not handled";

  ASSERT_EQ(SetConsoleCtrlHandler(onControl, FALSE), TRUE);
  EXPECT_EQ(SetConsoleCtrlHandler(onControl, FALSE), FALSE) << "already removed";
  cancelled = 0;
  EXPECT_EQ(win32::raiseConsoleCtrlEvent(CTRL_C_EVENT), FALSE);
  EXPECT_EQ(cancelled, 0);
}

}  // namespace
