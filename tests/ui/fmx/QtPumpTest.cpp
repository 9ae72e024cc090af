// The message pump over Qt's loop: waiting in GetMessageA runs window events, a post from another
// thread wakes it, quitting ends it, pumps nest, and posted work also runs from Qt's own loop; a
// pump poll runs from Qt's loop too, except while posted work is held back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "fmx/Fmx.h"
#include "fmx/QtPump.h"
#include "win32/Win32.h"

namespace {

using namespace std::chrono_literals;

// A bound for waits that only end when the code under test works; reaching it fails the test
// instead of hanging it.
constexpr auto kGiveUp = 30s;

// Pumps as a waiting handler does until `done` holds; false when the quit message came first.
template <typename Condition>
bool pumpUntil(Condition done) {
  MSG msg;
  while (!done()) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

class QtPump : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::resetMessageQueue();
    // A pump that is never woken would wait for ever; past the bound, quitting ends it.
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { PostQuitMessage(0); });
    giveUp.start(kGiveUp);
  }
  void TearDown() override {
    if (worker.joinable()) worker.join();
    win32::resetMessageQueue();
  }

  // Runs `work` on another thread once `ready` holds (or the bound passed).
  template <typename Ready, typename Work>
  void fromAnotherThread(Ready ready, Work work) {
    worker = std::thread([ready, work] {
      const auto deadline = std::chrono::steady_clock::now() + kGiveUp;
      while (!ready() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
      work();
    });
  }

  std::thread worker;
  QTimer giveUp;
};

TEST_F(QtPump, PostFromAnotherThreadWakesAWaitingGetMessage) {
  const std::thread::id uiThread = std::this_thread::get_id();
  std::atomic<bool> ran{false};
  std::thread::id ranOn;
  fromAnotherThread([] { return true; },
                    [&] { win32::postToUiThread([&] { ranOn = std::this_thread::get_id(); ran = true; }); });
  EXPECT_TRUE(pumpUntil([&] { return ran.load(); }));
  EXPECT_EQ(ranOn, uiThread);
}

TEST_F(QtPump, WaitingKeepsWindowEventsRunning) {
  std::atomic<bool> windowEventRan{false};
  bool windowEventBeforeWork = false;
  bool workRan = false;
  QMetaObject::invokeMethod(qApp, [&] { windowEventRan = true; }, Qt::QueuedConnection);
  // The work is posted only after the window event ran, which needs the waiting pump to run it.
  fromAnotherThread([&] { return windowEventRan.load(); },
                    [&] { win32::postToUiThread([&] { windowEventBeforeWork = windowEventRan; workRan = true; }); });
  EXPECT_TRUE(pumpUntil([&] { return workRan; }));
  EXPECT_TRUE(windowEventBeforeWork);
}

TEST_F(QtPump, TimersFireWhileAPumpWaits) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.Interval = 5;
  timer.OnTimer = [&ticks](TObject*) { ++ticks; };
  EXPECT_TRUE(pumpUntil([&] { return ticks >= 3; }));
}

TEST_F(QtPump, QuitEndsAWaitingGetMessage) {
  std::atomic<bool> waiting{false};
  QMetaObject::invokeMethod(qApp, [&] { waiting = true; }, Qt::QueuedConnection);
  fromAnotherThread([&] { return waiting.load(); }, [] { PostQuitMessage(0); });
  MSG msg;
  BOOL result = TRUE;
  while (result) result = GetMessageA(&msg, nullptr, 0, 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));  // and every later one
}

TEST_F(QtPump, PumpsNest) {
  std::vector<String> order;
  std::atomic<bool> outerStarted{false};
  bool innerDone = false;
  bool outerDone = false;
  win32::postToUiThread([&] {
    order.push_back("outer starts");
    outerStarted = true;
    EXPECT_TRUE(pumpUntil([&] { return innerDone; }));
    order.push_back("outer ends");
    outerDone = true;
  });
  fromAnotherThread([&] { return outerStarted.load(); },
                    [&] { win32::postToUiThread([&] { order.push_back("inner"); innerDone = true; }); });
  EXPECT_TRUE(pumpUntil([&] { return outerDone; }));
  EXPECT_EQ(order, (std::vector<String>{"outer starts", "inner", "outer ends"}));
}

TEST_F(QtPump, QuitEndsNestedPumpsToo) {
  bool innerEndedByQuit = false;
  bool outerEnded = false;
  win32::postToUiThread([&] {
    innerEndedByQuit = !pumpUntil([] { return false; });
    outerEnded = true;
  });
  win32::postToUiThread([] { PostQuitMessage(0); });
  EXPECT_FALSE(pumpUntil([] { return false; }));
  EXPECT_TRUE(innerEndedByQuit);
  EXPECT_TRUE(outerEnded);
}

TEST_F(QtPump, PostedWorkRunsFromQtsOwnLoopWhenNobodyPumps) {
  QEventLoop loop;
  bool ran = false;
  QTimer::singleShot(kGiveUp, &loop, &QEventLoop::quit);
  fromAnotherThread([] { return true; }, [&] {
    win32::postToUiThread([&] {
      ran = true;
      loop.quit();
    });
  });
  loop.exec();
  EXPECT_TRUE(ran);
}

TEST_F(QtPump, ProcessMessagesRunsWindowEventsAndPostedWork) {
  bool windowEventRan = false;
  bool workRan = false;
  QMetaObject::invokeMethod(qApp, [&] { windowEventRan = true; }, Qt::QueuedConnection);
  win32::postToUiThread([&] { workRan = true; });
  Application->ProcessMessages();
  EXPECT_TRUE(windowEventRan);
  EXPECT_TRUE(workRan);
}

// The pump poll from Qt's own loop: on its period while the loop idles, never while posted work is
// held back (a painting sleep), and no longer once removed.
class QtPumpPoll : public QtPump {
 protected:
  void TearDown() override {
    win32::setPumpPoll({});
    QtPump::TearDown();
  }
  // Runs Qt's loop, as it runs while nothing waits, for `duration`.
  static void idleFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }
  int polls = 0;
};

TEST_F(QtPumpPoll, QtsIdleLoopPollsOnItsPeriodAndStopsOnceThePollIsRemoved) {
  win32::setPumpPoll([this] {
    ++polls;
    return false;
  });
  idleFor(200ms);
  // About 200 ms / the period; a loaded machine may lose turns, but the loop keeps polling, and
  // never faster than the period.
  EXPECT_GE(polls, 3);
  EXPECT_LE(polls, 200 / static_cast<int>(win32::kPumpPollPeriodMs) + 2);
  win32::setPumpPoll({});
  const int before = polls;
  idleFor(50ms);
  EXPECT_EQ(polls, before);
}

TEST_F(QtPumpPoll, AWaitInGetMessagePollsOftenAndTheIdleLoopAfterItDoesNot) {
  win32::setPumpPoll([this] {
    ++polls;
    return false;
  });
  // The program waits for a camera's event for 60 ms; nothing else happens meanwhile.
  bool over = false;
  QTimer::singleShot(60ms, Qt::PreciseTimer, [&over] { over = true; });
  EXPECT_TRUE(pumpUntil([&over] { return over; }));
  // Three times what the idle loop's period allows (its timer and each turn after it both poll).
  EXPECT_GT(polls, 3 * (60 / static_cast<int>(win32::kPumpPollPeriodMs) + 2));
  // Once the wait is over, the idle loop polls on its own period again.
  const int before = polls;
  idleFor(100ms);
  EXPECT_LE(polls - before, 100 / static_cast<int>(win32::kPumpPollPeriodMs) + 2);
}

TEST_F(QtPumpPoll, NoPollWhilePostedWorkIsHeldBack) {
  win32::setPumpPoll([this] {
    ++polls;
    return false;
  });
  {
    const fmx::PostedWorkHold hold;
    idleFor(60ms);
    EXPECT_EQ(polls, 0);
  }
  idleFor(60ms);
  EXPECT_GT(polls, 0);
}

}  // namespace
