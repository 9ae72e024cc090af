#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "win32/Win32.h"

namespace {

class MessageQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::resetMessageQueue(); }
  void TearDown() override { win32::resetMessageQueue(); }
};

TEST_F(MessageQueueTest, PostFromAnotherThreadWakesAWaitingGetMessage) {
  std::atomic<bool> ran{false};
  std::thread poster([&ran] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    win32::postToUiThread([&ran] { ran = true; });
  });
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_FALSE(ran) << "posted work runs only when dispatched";
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  EXPECT_TRUE(ran);
  poster.join();
}

TEST_F(MessageQueueTest, MessagesArriveInPostingOrder) {
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) win32::postToUiThread([&order, i] { order.push_back(i); });
  MSG msg;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(MessageQueueTest, QuitEndsAWaitAndEveryLaterWait) {
  std::thread quitter([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PostQuitMessage(0);
  });
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  quitter.join();
  win32::postToUiThread([] {});
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE) << "quit stays posted for every pump";
  EXPECT_TRUE(win32::quitPosted());
}

TEST_F(MessageQueueTest, PumpsNest) {
  // An outer wait dispatches work that runs an inner wait of its own, as a capture started from
  // inside the live-view loop does.
  bool innerDone = false;
  bool outerDone = false;
  win32::postToUiThread([&] {
    win32::postToUiThread([&innerDone] { innerDone = true; });
    MSG inner;
    while (!innerDone && GetMessageA(&inner, nullptr, 0, 0)) DispatchMessageA(&inner);
    win32::postToUiThread([&outerDone] { outerDone = true; });
  });
  MSG msg;
  while (!outerDone && GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  EXPECT_TRUE(innerDone);
  EXPECT_TRUE(outerDone);
}

TEST_F(MessageQueueTest, DispatchPendingRunsEverythingQueued) {
  int count = 0;
  win32::postToUiThread([&count] { ++count; });
  win32::postToUiThread([&count] { ++count; });
  win32::dispatchPending();
  EXPECT_EQ(count, 2);
}

// A backend stands for a toolkit loop: waiting lets it run its own events, and GetMessageA then
// hands back an empty message so that the caller re-checks its condition.
class CountingBackend : public win32::PumpBackend {
 public:
  void waitForWork() override { ++waits; }
  void wake() override { ++wakes; }
  int waits = 0;
  std::atomic<int> wakes{0};
};

TEST_F(MessageQueueTest, BackendWaitReturnsAnEmptyMessageWhenNothingWasPosted) {
  CountingBackend backend;
  win32::setPumpBackend(&backend);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(backend.waits, 1);
  EXPECT_EQ(msg.message, WM_NULL);
  EXPECT_FALSE(msg.task);
  win32::postToUiThread([] {});
  EXPECT_EQ(backend.wakes.load(), 1);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_APP);
  EXPECT_TRUE(msg.task);
  PostQuitMessage(0);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  win32::setPumpBackend(nullptr);
}

}  // namespace
