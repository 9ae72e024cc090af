// The background thread of a camera.
#include "sim/edsdk/Worker.h"

namespace edsdk_sim {

// Runs posted jobs one at a time, in order, on a thread that the first post() starts. The
// destructor sets stopping_ under the mutex, wakes the thread and joins it before the members it
// uses go away.
Worker::~Worker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Worker::post(Job job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_all();
}

void Worker::run() {
  // Built once on the worker thread and reused by its jobs.
  ImagingTools tools;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the mutex, so post() does not block behind a long job.
    job(tools);
  }
}

}  // namespace edsdk_sim
