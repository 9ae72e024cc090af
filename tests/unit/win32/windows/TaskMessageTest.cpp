// Work posted to the UI thread travels through the system's thread queue and runs when the
// message is dispatched.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "win32/Win32.h"

namespace {

// Resetting on both sides keeps queued work and a posted quit from reaching the next test; queued
// lambdas can hold references to locals of the test that posted them.
class TaskMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::resetMessageQueue(); }
  void TearDown() override { win32::resetMessageQueue(); }
};

TEST_F(TaskMessageTest, WorkPostedFromAnotherThreadRunsInOrderOnDispatch) {
  std::vector<int> ran;
  std::thread poster([&ran] {
    for (int i = 0; i < 3; ++i) win32::postToUiThread([&ran, i] { ran.push_back(i); });
  });
  // After the join all three items are queued and ran is touched by this thread alone, so it needs
  // no lock.
  poster.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before the UI thread pumps";
  MSG msg;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST_F(TaskMessageTest, QuitEndsEveryPumpUntilReset) {
  PostQuitMessage(0);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  // One quit was posted, yet it ends this second wait too.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE) << "a nested pump ends too";
  EXPECT_TRUE(win32::quitPosted());
  win32::resetMessageQueue();
  EXPECT_FALSE(win32::quitPosted());
}

TEST_F(TaskMessageTest, ResetDropsQueuedWorkAndDispatchPendingRunsTheRest) {
  int runs = 0;
  win32::postToUiThread([&runs] { ++runs; });
  win32::resetMessageQueue();
  // The different step shows which work ran: 10 means the second alone, 11 would mean both.
  win32::postToUiThread([&runs] { runs += 10; });
  win32::dispatchPending();
  EXPECT_EQ(runs, 10);
}

}  // namespace
