// The UI thread's message queue: any thread posts work, the UI thread pumps it.
#include "win32/Win32.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

struct Queue {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<MSG> messages;
  std::atomic<bool> quit{false};
  std::atomic<win32::PumpBackend*> backend{nullptr};
  // Set on the UI thread; a copy runs, so that its handlers may remove it.
  std::mutex pollMutex;
  std::function<bool()> poll;
};

Queue& queue() {
  static Queue instance;
  return instance;
}

bool popMessage(MSG& msg) {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  if (q.messages.empty()) return false;
  msg = std::move(q.messages.front());
  q.messages.pop_front();
  return true;
}

void notify() {
  Queue& q = queue();
  q.posted.notify_all();
  if (win32::PumpBackend* backend = q.backend.load()) backend->wake();
}

}  // namespace

BOOL GetMessageA(LPMSG msg, HWND, UINT, UINT) {
  Queue& q = queue();
  *msg = MSG{};
  for (;;) {
    if (q.quit.load()) {
      msg->message = WM_QUIT;
      return FALSE;
    }
    // Handlers ran inside the poll: hand back an empty message so that the caller re-checks.
    if (win32::runPumpPoll()) return TRUE;
    if (popMessage(*msg)) return TRUE;
    if (win32::PumpBackend* backend = q.backend.load()) {
      // The toolkit handled its own events (or a post woke it): hand back an empty message so
      // that the caller re-checks whatever it waits for.
      backend->waitForWork();
      if (q.quit.load()) continue;
      popMessage(*msg);
      return TRUE;
    }
    const auto woken = [&q] { return q.quit.load() || !q.messages.empty(); };
    std::unique_lock<std::mutex> lock(q.mutex);
    if (win32::pumpPollSet())
      q.posted.wait_for(lock, std::chrono::milliseconds(win32::kWaitPollPeriodMs), woken);
    else
      q.posted.wait(lock, woken);
  }
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LPARAM DispatchMessageA(const MSG* msg) {
  if (msg != nullptr && msg->task) msg->task();
  return 0;
}

void PostQuitMessage(int) {
  queue().quit.store(true);
  notify();
}

namespace win32 {

void postMessageToUiThread(UINT message, WPARAM wParam, std::function<void()> task) {
  {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    MSG msg;
    msg.message = message;
    msg.wParam = wParam;
    msg.task = std::move(task);
    q.messages.push_back(std::move(msg));
  }
  notify();
}

void postToUiThread(std::function<void()> task) { postMessageToUiThread(WM_APP, 0, std::move(task)); }

void dispatchPending() {
  runPumpPoll();
  MSG msg;
  while (popMessage(msg)) DispatchMessageA(&msg);
}

bool quitPosted() { return queue().quit.load(); }

void setPumpBackend(PumpBackend* backend) {
  Queue& q = queue();
  PumpBackend* previous = q.backend.exchange(backend);
  if (!pumpPollSet() || previous == backend) return;
  if (previous != nullptr) previous->pollingChanged(false);
  if (backend != nullptr) backend->pollingChanged(true);
}

void setPumpPoll(std::function<bool()> poll) {
  Queue& q = queue();
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(q.pollMutex);
    changed = static_cast<bool>(q.poll) != static_cast<bool>(poll);
    q.poll = std::move(poll);
  }
  if (PumpBackend* backend = q.backend.load(); changed && backend != nullptr) backend->pollingChanged(pumpPollSet());
}

bool pumpPollSet() {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.pollMutex);
  return static_cast<bool>(q.poll);
}

bool runPumpPoll() {
  std::function<bool()> poll;
  {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.pollMutex);
    poll = q.poll;
  }
  return poll && poll();
}

void resetMessageQueue() {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.messages.clear();
  q.quit.store(false);
}

}  // namespace win32
