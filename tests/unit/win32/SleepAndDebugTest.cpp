/*
 * Puts recording lambdas in place of sleeping and debug output and checks what reaches them; an
 * empty function takes each lambda out before the locals it captures go away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/Win32.h"

namespace {

TEST(SleepTest, HookRecordsInsteadOfSleeping) {
  std::vector<DWORD> slept;
  win32::setSleepHook([&slept](DWORD ms) { slept.push_back(ms); });
  const DWORD before = GetTickCount();
  Sleep(60000);
  Sleep(250);
  win32::setSleepHook({});
  // Half of the 60000 ms requested, so a real sleep would fail here.
  EXPECT_LT(GetTickCount() - before, 30000u);
  EXPECT_EQ(slept, (std::vector<DWORD>{60000, 250}));
}

TEST(DebugOutputTest, SinkReceivesTextUnchanged) {
  std::string captured;
  win32::setDebugSink([&captured](const char* text) { captured += text; });
  OutputDebugStringA("first line\n");
  OutputDebugStringA("no line end");
  OutputDebugStringA(nullptr);
  win32::setDebugSink({});
  EXPECT_EQ(captured, "first line\nno line end");
}

#if !defined(_WIN32)  // on Windows the default is the system's debug output
TEST(DebugOutputTest, DefaultGoesToStandardError) {
  testing::internal::CaptureStderr();
  // With no argument to match, %s must come out as plain text.
  OutputDebugStringA("to stderr %s\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr %s\n");
}
#endif

}  // namespace
