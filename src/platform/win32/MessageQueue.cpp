// The UI thread's message queue: any thread posts work, the UI thread pumps it.
#include "Win32.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

struct Queue {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<std::function<void()>> tasks;
  std::atomic<bool> quit{false};
  std::atomic<win32::PumpBackend*> backend{nullptr};
};

Queue& queue() {
  static Queue instance;
  return instance;
}

bool popTask(std::function<void()>& task) {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  if (q.tasks.empty()) return false;
  task = std::move(q.tasks.front());
  q.tasks.pop_front();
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
    if (popTask(msg->task)) {
      msg->message = WM_APP;
      return TRUE;
    }
    if (win32::PumpBackend* backend = q.backend.load()) {
      // The toolkit handled its own events (or a post woke it): hand back an empty message so
      // that the caller re-checks whatever it waits for.
      backend->waitForWork();
      if (q.quit.load()) continue;
      if (!popTask(msg->task)) msg->message = WM_NULL;
      else msg->message = WM_APP;
      return TRUE;
    }
    std::unique_lock<std::mutex> lock(q.mutex);
    q.posted.wait(lock, [&q] { return q.quit.load() || !q.tasks.empty(); });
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

void postToUiThread(std::function<void()> task) {
  {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.tasks.push_back(std::move(task));
  }
  notify();
}

void dispatchPending() {
  std::function<void()> task;
  while (popTask(task)) task();
}

bool quitPosted() { return queue().quit.load(); }

void setPumpBackend(PumpBackend* backend) { queue().backend.store(backend); }

void resetMessageQueue() {
  Queue& q = queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.tasks.clear();
  q.quit.store(false);
}

}  // namespace win32
