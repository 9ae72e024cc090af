// One camera body and the worker thread that alone owns its libgphoto2 camera. The program's
// thread hands work to the worker and waits for its answer; while no work is queued and the
// session is open, the worker watches the body's events and queues what the program must hear
// for the next EdsGetEvent.
#pragma once

#include <gphoto2/gphoto2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "edsdk/EdsApi.h"

namespace realeds {

// A file the body announced: where libgphoto2 keeps it and how large it is.
struct BodyFile {
  std::string folder;
  std::string name;
  std::uint64_t size = 0;
};

class Body : public std::enable_shared_from_this<Body> {
 public:
  using Job = std::function<int(Camera*, GPContext*)>;
  // A new file on the body; called on the worker thread.
  using FileAdded = std::function<void(const BodyFile&)>;

  // `model` is the libgphoto2 model the port was found with ("PTP/IP Camera" for a network port).
  Body(std::string port, std::string model);
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  // Runs `job` on the worker and returns its libgphoto2 result. Connects first when not yet
  // connected. A body that is gone answers GP_ERROR_IO_USB_FIND without running anything.
  int call(const Job& job);
  // The same without waiting: the answer comes through the future.
  std::future<int> start(Job job);

  // Starts or stops the watch of the body's events (the session's open time).
  void watchEvents(FileAdded onFile);

  bool gone() const { return isGone.load(); }

  // A file is on its way (a release, the end of a recording): its event is asked for soon.
  // Worker only, from inside a job.
  void expectEvents();

  // The focus points' text and the output device's value as libgphoto2 names them, kept from
  // the body's change events so that a live view frame costs no more exchanges than its own;
  // read from the body when not known. Worker only.
  int focusInfo(Camera* camera, GPContext* context, std::string& text);
  int outputDevice(Camera* camera, GPContext* context, std::string& text);
  // The focus points' text when it is kept; any thread, so that the program reads it without a
  // turn of the worker (a live view loop reads it with every frame).
  std::optional<std::string> keptFocusInfo() const;
  // Some libgphoto2 calls take the body's events and drop them (a release waits for focus that
  // way): what was kept may be out of date. Worker only.
  void forgetSettings();
  const std::string& port() const { return portPath; }
  const std::string& listedModel() const { return model; }

 private:
  void work();
  int connect();
  void pollEvents();
  void noteChange(std::string_view text);
  int cachedSetting(Camera* camera, GPContext* context, const char* name, std::optional<std::string>& cache,
                    std::string& value);

  using Clock = std::chrono::steady_clock;
  void noteResult(int result);

  const std::string portPath;
  const std::string model;

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;
  FileAdded fileAdded;  // under `mutex`; copied by the worker
  std::atomic<bool> isGone{false};

  // The worker's own.
  Camera* camera = nullptr;
  GPContext* context = nullptr;
  bool connected = false;
  bool claimReported = false;
  Clock::time_point lastPoll{};
  Clock::time_point lastWork{};
  Clock::time_point eagerUntil{};
  bool pollAtOnce = false;  // right after the current job
  // Written by the worker only.
  mutable std::mutex settingsMutex;
  std::optional<std::string> focusText;
  std::optional<std::string> outputText;

  std::thread worker;
};

// Whether a libgphoto2 result means the body is no longer reachable.
bool meansDisconnected(int result);

}  // namespace realeds
