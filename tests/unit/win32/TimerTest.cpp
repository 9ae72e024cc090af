/*
 * Runs thread timers through the message queue: SetTimer leads to WM_TIMER messages, and onTick
 * counts in a shared global, zeroed by each test, when DispatchMessageA or dispatchPending runs
 * it.
 */
#include <gtest/gtest.h>

#include "win32/Win32.h"

namespace {

int ticks = 0;
void onTick(HWND, UINT message, UINT_PTR, DWORD) {
  EXPECT_EQ(message, WM_TIMER);
  ++ticks;
}

TEST(TimerTest, PostsWmTimerUntilKilled) {
  win32::resetMessageQueue();
  ticks = 0;
  const UINT_PTR id = SetTimer(nullptr, 0, 5, onTick);
  ASSERT_NE(id, 0u);
  MSG msg;
  while (ticks < 3 && GetMessageA(&msg, nullptr, 0, 0)) {
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, id);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(KillTimer(nullptr, id), TRUE);
  EXPECT_EQ(KillTimer(nullptr, id), FALSE) << "a killed timer is gone";
  win32::resetMessageQueue();
}

TEST(TimerTest, AtMostOneMessagePendingPerTimer) {
  win32::resetMessageQueue();
  ticks = 0;
  const UINT_PTR id = SetTimer(nullptr, 0, 1, onTick);
  Sleep(50);  // many periods pass without pumping
  KillTimer(nullptr, id);
  win32::dispatchPending();
  // Some 50 periods of 1 ms elapse but give one tick, and KillTimer leaves that pending message to
  // be dispatched.
  EXPECT_EQ(ticks, 1);
  win32::resetMessageQueue();
}

}  // namespace
