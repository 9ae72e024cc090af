#include "Library.h"

#include <unistd.h>

#include <cstdint>
#include <deque>
#include <mutex>

namespace realeds {
namespace {

struct Posted {
  std::uint64_t sequence;
  std::function<void()> delivery;
};

std::mutex postedMutex;
std::uint64_t lastPosted = 0;  // under postedMutex
std::deque<Posted>& posted() {
  static std::deque<Posted> queue;
  return queue;
}

}  // namespace

CameraListObject::~CameraListObject() {
  for (EdsCameraRef camera : cameras) release(camera);
}

CameraObject::~CameraObject() {
  // The worker may still be queueing this camera's events; stop it before they could be run.
  if (body) body->watchEvents(nullptr);
}

StreamObject::~StreamObject() {
  if (fd >= 0) ::close(fd);
}

bool StreamObject::write(const void* data, std::size_t size) {
  if (fd < 0) {
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + size);
    return true;
  }
  const auto* from = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t done = ::write(fd, from, size);
    if (done <= 0) return false;
    from += done;
    size -= static_cast<std::size_t>(done);
    written += static_cast<std::uint64_t>(done);
  }
  return true;
}

void postToProgram(std::function<void()> delivery) {
  std::lock_guard lock(postedMutex);
  posted().push_back({++lastPosted, std::move(delivery)});
}

void deliverPosted() {
  // What was posted before this call, in order; a nested call (from inside a handler) takes the
  // next of them, and what comes meanwhile waits for a later call.
  std::uint64_t limit = 0;
  {
    std::lock_guard lock(postedMutex);
    limit = lastPosted;
  }
  while (true) {
    std::function<void()> next;
    {
      std::lock_guard lock(postedMutex);
      if (posted().empty() || posted().front().sequence > limit) return;
      next = std::move(posted().front().delivery);
      posted().pop_front();
    }
    next();
  }
}

void forgetPosted() {
  std::lock_guard lock(postedMutex);
  posted().clear();
}

EdsError resultOf(int gphotoResult, bool transfer) {
  if (gphotoResult >= GP_OK) return kEdsOk;
  if (meansDisconnected(gphotoResult)) return kEdsErrDeviceNotFound;
  switch (gphotoResult) {
    case GP_ERROR_CAMERA_BUSY:
      return kEdsErrDeviceBusy;
    case GP_ERROR_NO_MEMORY:
      return kEdsErrMemoryAllocationFailed;
    case GP_ERROR_BAD_PARAMETERS:
      return kEdsErrInvalidParameter;
    case GP_ERROR_NOT_SUPPORTED:
      return kEdsErrUnimplemented;
    case GP_ERROR_FILE_NOT_FOUND:
    case GP_ERROR_DIRECTORY_NOT_FOUND:
      return kEdsErrFileOpen;
    default:
      return transfer ? kEdsErrTransferFailed : kEdsErrInternal;
  }
}

}  // namespace realeds
