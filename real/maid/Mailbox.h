// What the bodies' worker threads hand to the program: completions, delivered pieces and events,
// each a step that runs on the program's thread inside its next poll of the module.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vnikon {

class Mailbox {
 public:
  using Delivery = std::function<void()>;

  void post(Delivery delivery) {
    {
      std::lock_guard lock(mutex_);
      waiting_.push_back(std::move(delivery));
    }
    arrived_.notify_all();
  }
  // Waits at most `limit` for a delivery to be there.
  void waitForDelivery(std::chrono::microseconds limit) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, limit, [this] { return !waiting_.empty(); });
  }
  // The oldest delivery, taken out; false when none waits. One at a time, because a delivery
  // calls into the program, which may poll again from inside it.
  bool take(Delivery& delivery) {
    std::lock_guard lock(mutex_);
    if (waiting_.empty()) return false;
    delivery = std::move(waiting_.front());
    waiting_.pop_front();
    return true;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    waiting_.clear();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Delivery> waiting_;
};

}  // namespace vnikon
