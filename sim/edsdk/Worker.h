// A camera's background thread: renders and encodes pictures and movies so that the caller's
// thread only waits when the camera would make it wait.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "sim/body/SimBody.h"

namespace edsdk_sim {

// What a render job works with; owned by one thread.
struct ImagingTools {
  simbody::SceneRenderer renderer;
  simbody::JpegEncoder encoder;
};

class Worker {
 public:
  using Job = std::function<void(ImagingTools&)>;

  Worker() = default;
  // Stops: the job in progress finishes, queued jobs are dropped.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void post(Job job);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // started by the first job
};

}  // namespace edsdk_sim
