#include "Body.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <future>

#include "Widgets.h"
#include "real/common/BodyAccess.h"
#include "real/common/GphotoBodies.h"

namespace realeds {
namespace {

// How often the worker asks the body for its events (a picture taken with the body's own button
// reaches the program within this). Each round is one short exchange with the
// body (libgphoto2 sends the EOS keep-alive and event-list requests); while a file is expected
// (after a release or the end of a recording), far more often.
constexpr auto kEventPollPeriod = std::chrono::milliseconds(250);
constexpr auto kEagerPollPeriod = std::chrono::milliseconds(2);
constexpr auto kEagerTime = std::chrono::seconds(3);
// libgphoto2 reports the body's changes as texts: the focus points, and other properties by code.
constexpr std::string_view kFocusInfoEvent = "FocusInfo ";
constexpr std::string_view kOutputEvent = "PTP Property d1b0 changed, \"output\" to \"";
// Events taken from libgphoto2 in one round at most, so that queued work is not held back.
constexpr int kEventsPerRound = 16;

}  // namespace

bool meansDisconnected(int result) {
  switch (result) {
    case GP_ERROR_IO:
    case GP_ERROR_IO_READ:
    case GP_ERROR_IO_WRITE:
    case GP_ERROR_IO_INIT:
    case GP_ERROR_IO_USB_FIND:
    case GP_ERROR_IO_USB_CLAIM:
    case GP_ERROR_MODEL_NOT_FOUND:
      return true;
    default:
      return false;
  }
}

Body::Body(std::string port, std::string model)
    : portPath(std::move(port)), model(std::move(model)), worker([this] { work(); }) {}

Body::~Body() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  worker.join();
}

int Body::call(const Job& job) { return start(job).get(); }

std::future<int> Body::start(Job job) {
  auto task = std::make_shared<std::packaged_task<int()>>([this, job = std::move(job)] {
    if (isGone) return static_cast<int>(GP_ERROR_IO_USB_FIND);
    if (!connected) {
      const int result = connect();
      if (result < GP_OK) return result;
    }
    int result = job(camera, context);
    noteResult(result);
    // A body that went away often fails its first request with a plain error; the next
    // exchange tells.
    if (result < GP_OK && !isGone) {
      pollEvents();
      if (isGone) result = GP_ERROR_IO_USB_FIND;
    }
    return result;
  });
  std::future<int> answer = task->get_future();
  {
    std::lock_guard lock(mutex);
    if (stopping || isGone) {
      std::promise<int> refused;
      refused.set_value(GP_ERROR_IO_USB_FIND);
      return refused.get_future();
    }
    jobs.emplace_back([task] { (*task)(); });
  }
  wake.notify_all();
  return answer;
}

void Body::watchEvents(FileAdded onFile) {
  {
    std::lock_guard lock(mutex);
    fileAdded = std::move(onFile);
  }
  wake.notify_all();
}

void Body::noteResult(int result) {
  if (meansDisconnected(result)) isGone = true;
}

void Body::work() {
  // A body that went away mid-write must fail the write, not end the program: libgphoto2 writes
  // to network bodies without asking the system to spare it the broken-pipe signal.
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
  // libgphoto2's texts (the values of its settings) are read and written untranslated,
  // whatever language the program runs in: gettext follows this thread's own locale.
  locale_t untranslated = newlocale(LC_ALL_MASK, "C", nullptr);
  if (untranslated != nullptr) uselocale(untranslated);
  context = gp_context_new();

  std::unique_lock lock(mutex);
  while (true) {
    const bool watching = fileAdded && connected && !isGone;
    const auto now = Clock::now();
    // The body's events are asked for on time whether or not work keeps coming (a live view
    // loop never leaves the worker idle), and often while a file is expected, though then only
    // while the program asks for nothing (it waits for the file): a poll in the way of a request
    // would hold the request up.
    const bool eager = now < eagerUntil && jobs.empty();
    const auto nextPoll = pollAtOnce ? now
                          : eager    ? std::max(lastPoll, lastWork) + kEagerPollPeriod
                                     : lastPoll + kEventPollPeriod;
    if (watching && now >= nextPoll && !stopping) {
      lock.unlock();
      pollAtOnce = false;
      pollEvents();
      lastPoll = Clock::now();
      lock.lock();
      continue;
    }
    if (!jobs.empty()) {
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      job();
      lastWork = Clock::now();
      lock.lock();
      continue;
    }
    if (stopping) break;
    if (watching) {
      wake.wait_until(lock, nextPoll);
    } else {
      wake.wait(lock);
    }
  }
  lock.unlock();

  vendrasko::real::endCamera(camera, context, connected);
  gp_context_unref(context);
  if (untranslated != nullptr) {
    uselocale(LC_GLOBAL_LOCALE);
    freelocale(untranslated);
  }
}

int Body::connect() {
  if (camera == nullptr) {
    const int made = vendrasko::real::newCamera({model, portPath}, &camera);
    if (made < GP_OK) {
      isGone = true;
      return made;
    }
  }
  const int result = gp_camera_init(camera, context);
  if (result == GP_ERROR_IO_USB_CLAIM && !claimReported) {
    // Said once, in plain words: the program itself can only see that the camera is missing.
    claimReported = true;
    const std::string holder = vendrasko::real::whatBlocksBody(vendrasko::real::systemRoots(), model, portPath);
    if (!holder.empty()) {
      std::fprintf(stderr, "%s\n", holder.c_str());
    } else {
      std::fprintf(stderr,
                   "The %s (%s) cannot be used: another program holds it (Could not claim the USB device); "
                   "quit that program, then start again.\n",
                   model.c_str(), portPath.c_str());
    }
  }
  if (result < GP_OK) {
    isGone = true;
    return result;
  }
  connected = true;
  return GP_OK;
}

void Body::expectEvents() {
  eagerUntil = Clock::now() + kEagerTime;
  pollAtOnce = true;
}

void Body::noteChange(std::string_view text) {
  std::lock_guard lock(settingsMutex);
  if (text.substr(0, kFocusInfoEvent.size()) == kFocusInfoEvent) {
    focusText = std::string(text.substr(kFocusInfoEvent.size()));
  } else if (text.substr(0, kOutputEvent.size()) == kOutputEvent) {
    std::string_view value = text.substr(kOutputEvent.size());
    if (!value.empty() && value.back() == '"') value.remove_suffix(1);
    outputText = std::string(value);
  }
}

int Body::cachedSetting(Camera* gp, GPContext* context, const char* name, std::optional<std::string>& cache,
                        std::string& value) {
  {
    std::lock_guard lock(settingsMutex);
    if (cache) {
      value = *cache;
      return GP_OK;
    }
  }
  Setting setting;
  const int result = readSetting(gp, context, name, setting);
  if (result < GP_OK) return result;
  std::lock_guard lock(settingsMutex);
  cache = setting.value;
  value = *cache;
  return GP_OK;
}

std::optional<std::string> Body::keptFocusInfo() const {
  std::lock_guard lock(settingsMutex);
  return focusText;
}

int Body::focusInfo(Camera* gp, GPContext* context, std::string& text) {
  return cachedSetting(gp, context, "focusinfo", focusText, text);
}

int Body::outputDevice(Camera* gp, GPContext* context, std::string& text) {
  return cachedSetting(gp, context, "output", outputText, text);
}

void Body::forgetSettings() {
  std::lock_guard lock(settingsMutex);
  focusText.reset();
  outputText.reset();
}

void Body::pollEvents() {
  FileAdded onFile;
  {
    std::lock_guard lock(mutex);
    onFile = fileAdded;
  }
  for (int round = 0; round < kEventsPerRound && !isGone; ++round) {
    CameraEventType type = GP_EVENT_UNKNOWN;
    void* data = nullptr;
    const int result = gp_camera_wait_for_event(camera, 0, &type, &data, context);
    noteResult(result);
    if (result < GP_OK) {
      std::free(data);
      return;
    }
    if (type == GP_EVENT_UNKNOWN && data != nullptr) noteChange(static_cast<const char*>(data));
    if (type == GP_EVENT_FILE_ADDED && data != nullptr) {
      const auto* path = static_cast<CameraFilePath*>(data);
      BodyFile file{path->folder, path->name, 0};
      CameraFileInfo info = {};
      if (gp_camera_file_get_info(camera, path->folder, path->name, &info, context) == GP_OK &&
          (info.file.fields & GP_FILE_INFO_SIZE) != 0) {
        file.size = info.file.size;
      }
      if (onFile) onFile(file);
    }
    std::free(data);
    if (type == GP_EVENT_TIMEOUT) return;
    bool workWaiting = false;
    {
      std::lock_guard lock(mutex);
      workWaiting = !jobs.empty() || stopping;
    }
    if (workWaiting) return;
  }
}

}  // namespace realeds
