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
  void pollingChanged(bool polling) override { pollingStates.push_back(polling); }
  int waits = 0;
  std::atomic<int> wakes{0};
  std::vector<bool> pollingStates;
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

// The pump poll: how a library that cannot post hands over its events.
class PumpPollTest : public MessageQueueTest {
 protected:
  void TearDown() override {
    win32::setPumpPoll({});
    win32::setPumpBackend(nullptr);
    MessageQueueTest::TearDown();
  }
  // Members: they outlive the test's body, which may leave one installed.
  CountingBackend backend;
  CountingBackend later;
};

TEST_F(PumpPollTest, EveryTurnOfThePumpPolls) {
  int polls = 0;
  win32::setPumpPoll([&polls] {
    ++polls;
    return false;
  });
  win32::postToUiThread([] {});
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(polls, 1);
  win32::dispatchPending();
  EXPECT_EQ(polls, 2);
}

TEST_F(PumpPollTest, AWaitReturnsEmptyOnceThePollRanHandlers) {
  // Nothing is ever posted: only the poll, on its period, can end the wait.
  std::atomic<bool> eventHappened{false};
  std::thread camera([&eventHappened] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    eventHappened = true;
  });
  int polls = 0;
  bool handled = false;
  win32::setPumpPoll([&] {
    ++polls;
    if (!eventHappened || handled) return false;
    handled = true;
    return true;
  });
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  camera.join();
  EXPECT_TRUE(handled);
  EXPECT_EQ(msg.message, WM_NULL);
  EXPECT_FALSE(msg.task);
  EXPECT_GE(polls, 2) << "polled again while it waited";
}

TEST_F(PumpPollTest, AWaitPollsFarMoreOftenThanAnIdleLoop) {
  // The program waits for a camera's event: nothing is posted for 60 ms, and the wait polls many
  // times more often than the idle period would (a machine under load loses turns, not many).
  std::thread poster([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    win32::postToUiThread([] {});
  });
  int polls = 0;
  win32::setPumpPoll([&polls] {
    ++polls;
    return false;
  });
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  poster.join();
  EXPECT_GT(polls, 3 * (60 / static_cast<int>(win32::kPumpPollPeriodMs) + 2));
}

TEST_F(PumpPollTest, APollMayRemoveItselfWhileItRuns) {
  int polls = 0;
  win32::setPumpPoll([&polls] {
    ++polls;
    win32::setPumpPoll({});
    return false;
  });
  win32::dispatchPending();
  win32::dispatchPending();
  EXPECT_EQ(polls, 1);
  EXPECT_FALSE(win32::pumpPollSet());
  EXPECT_FALSE(win32::runPumpPoll());
}

TEST_F(PumpPollTest, TheBackendHearsWhenPollingStartsAndEnds) {
  win32::setPumpBackend(&backend);
  win32::setPumpPoll([] { return false; });
  win32::setPumpPoll([] { return false; });  // replacing one: still polling
  win32::setPumpPoll({});
  EXPECT_EQ(backend.pollingStates, (std::vector<bool>{true, false}));

  // A backend installed while a poll is set takes the polling over from the one before.
  win32::setPumpPoll([] { return false; });
  win32::setPumpBackend(&later);
  EXPECT_EQ(backend.pollingStates, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(later.pollingStates, (std::vector<bool>{true}));
}

}  // namespace
