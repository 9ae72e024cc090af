#include "Library.h"

#include <unistd.h>

#include <deque>
#include <mutex>

namespace realeds {
namespace {

std::mutex postedMutex;
std::deque<std::function<void()>>& posted() {
  static std::deque<std::function<void()>> queue;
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
  posted().push_back(std::move(delivery));
}

void deliverPosted() {
  while (true) {
    std::function<void()> next;
    {
      std::lock_guard lock(postedMutex);
      if (posted().empty()) return;
      next = std::move(posted().front());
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
