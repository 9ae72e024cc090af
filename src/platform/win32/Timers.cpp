// SetTimer and KillTimer: one background thread posts WM_TIMER messages to the UI queue.
#include "win32/Win32.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// `pending` is shared with the queued task, which may run after KillTimer has erased this entry.
struct Timer {
  std::chrono::milliseconds period{0};
  Clock::time_point due;
  TIMERPROC proc = nullptr;
  HWND hwnd = nullptr;
  std::shared_ptr<std::atomic<bool>> pending = std::make_shared<std::atomic<bool>>(false);  // a WM_TIMER is queued
};

// Keeps the timers and the one thread that serves them. mutex_ guards the members, and each change
// notifies changed_ so that run() works out its next wake-up again.
class TimerThread {
 public:
  ~TimerThread() {
    {
      // Set under the lock, so that run() cannot miss it between testing stopping_ and starting to
      // wait.
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  UINT_PTR set(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Id 0 asks for a new id; a known id restarts that timer with the new values.
    if (id == 0) id = nextId_++;
    Timer& timer = timers_[id];
    // A period of 0 would be due at every turn and keep the thread spinning.
    timer.period = std::chrono::milliseconds(elapse == 0 ? 1 : elapse);
    timer.due = Clock::now() + timer.period;
    timer.proc = proc;
    timer.hwnd = hwnd;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    changed_.notify_all();
    return id;
  }

  // A WM_TIMER already queued still calls its proc, since the task holds its own copies.
  bool kill(UINT_PTR id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool found = timers_.erase(id) > 0;
    changed_.notify_all();
    return found;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      if (timers_.empty()) {
        changed_.wait(lock);
        continue;
      }
      auto next = timers_.begin();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due < next->second.due) next = it;
      // A copy: KillTimer may erase the entry while this thread waits.
      const Clock::time_point due = next->second.due;
      // Woken before the deadline: the timers may have changed, so the earliest is chosen afresh.
      if (changed_.wait_until(lock, due) != std::cv_status::timeout) continue;
      const Clock::time_point now = Clock::now();
      for (auto& [id, timer] : timers_) {
        if (timer.due > now) continue;
        // Counted from now, so missed periods are dropped: with a period of 100, due at 1000 and
        // served at 1350, the next is due at 1450.
        timer.due = now + timer.period;
        if (*timer.pending) continue;
        *timer.pending = true;
        std::shared_ptr<std::atomic<bool>> pending = timer.pending;
        TIMERPROC proc = timer.proc;
        HWND hwnd = timer.hwnd;
        const UINT_PTR timerId = id;
        // The task runs on the UI thread without mutex_, so proc may call SetTimer or KillTimer.
        win32::postMessageToUiThread(WM_TIMER, timerId, [pending, proc, hwnd, timerId] {
          *pending = false;
          if (proc != nullptr) proc(hwnd, WM_TIMER, timerId, GetTickCount());
        });
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<UINT_PTR, Timer> timers_;
  UINT_PTR nextId_ = 1;
  bool stopping_ = false;
  std::thread thread_;
};

TimerThread& timers() {
  static TimerThread instance;
  return instance;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) { return timers().set(hwnd, id, elapse, proc); }

BOOL KillTimer(HWND, UINT_PTR id) { return timers().kill(id) ? TRUE : FALSE; }

// Wraps to 0 after 2^32 ms, about 49.7 days.
DWORD GetTickCount() {
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}
