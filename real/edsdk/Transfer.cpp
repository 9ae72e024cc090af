#include "Transfer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace realeds {
namespace {

// One read from the body per piece (a partial-object request), 1 MiB as libgphoto2 itself reads
// EOS files: larger pieces came slower per byte through libgphoto2's network transport (4 MiB
// pieces took about three times as long per byte on the simulated body), and the progress moves;
// a slow body answers one well within libgphoto2's network timeout (2.5 s; 1 MiB is about 40 ms
// at USB 2.0 rates).
constexpr std::uint64_t kPieceSize = 1u << 20;

// What the worker tells the waiting program thread while it reads a file.
struct Progress {
  std::mutex mutex;
  std::condition_variable changed;
  EdsUInt32 percent = 0;
  bool finished = false;
  std::atomic<bool> cancel{false};
  bool writeFailed = false;
};

// Reads the file's first `size` bytes into `stream`, piece by piece; on the worker.
int readInto(Camera* camera, GPContext* context, const BodyFile& file, EdsUInt64 size, StreamObject& stream,
             Progress& progress) {
  std::vector<char> piece;
  EdsUInt64 offset = 0;
  while (offset < size) {
    if (progress.cancel) return GP_ERROR_CANCEL;
    std::uint64_t wanted = std::min<std::uint64_t>(kPieceSize, size - offset);
    char* into = nullptr;
    std::size_t before = stream.bytes.size();
    if (stream.fd < 0) {
      // A memory stream takes the bytes where they end up.
      stream.bytes.resize(before + wanted);
      into = reinterpret_cast<char*>(stream.bytes.data() + before);
    } else {
      piece.resize(wanted);
      into = piece.data();
    }
    const int result = gp_camera_file_read(camera, file.folder.c_str(), file.name.c_str(), GP_FILE_TYPE_NORMAL, offset,
                                           into, &wanted, context);
    if (stream.fd < 0) stream.bytes.resize(before + (result >= GP_OK ? wanted : 0));
    if (result < GP_OK) return result;
    // The body has fewer bytes than it announced: the transfer broke off.
    if (wanted == 0) return GP_ERROR_CORRUPTED_DATA;
    if (stream.fd >= 0 && !stream.write(into, wanted)) {
      std::lock_guard lock(progress.mutex);
      progress.writeFailed = true;
      return GP_ERROR_FILE_EXISTS;  // any failure; the write is what the program hears of
    }
    offset += wanted;
    {
      std::lock_guard lock(progress.mutex);
      progress.percent = static_cast<EdsUInt32>(offset * 100 / size);
    }
    progress.changed.notify_all();
  }
  return GP_OK;
}

}  // namespace

EdsError itemInfo(DirectoryItemObject& item, EdsDirectoryItemInfo& info) {
  info = {};
  info.size = item.file.size;
  const std::size_t length = std::min(item.file.name.size(), sizeof info.fileName - 1);
  std::memcpy(info.fileName, item.file.name.data(), length);
  return kEdsOk;
}

EdsError download(DirectoryItemObject& item, EdsUInt64 size, StreamObject& stream) {
  if (size > item.file.size) return kEdsErrInvalidParameter;
  if (item.removed) return kEdsErrFileOpen;
  Progress progress;
  std::future<int> answer = item.body->start([&](Camera* camera, GPContext* context) {
    const int result = readInto(camera, context, item.file, size, stream, progress);
    {
      std::lock_guard lock(progress.mutex);
      progress.finished = true;
    }
    progress.changed.notify_all();
    return result;
  });
  // The progress callback runs here, on the caller's thread, as the pieces arrive.
  EdsUInt32 reported = 0;
  std::unique_lock lock(progress.mutex);
  while (true) {
    progress.changed.wait(lock, [&] { return progress.finished || progress.percent != reported; });
    const bool finished = progress.finished;
    const EdsUInt32 percent = progress.percent;
    if (percent != reported && stream.progress != nullptr) {
      reported = percent;
      lock.unlock();
      EdsBool cancel = 0;
      stream.progress(percent, stream.progressContext, &cancel);
      if (cancel != 0) progress.cancel = true;
      lock.lock();
    }
    reported = percent;
    if (finished && progress.percent == reported) break;
  }
  const bool writeFailed = progress.writeFailed;
  lock.unlock();
  const int result = answer.get();
  if (writeFailed) return kEdsErrFileWrite;
  return resultOf(result, true);
}

EdsError downloadComplete(DirectoryItemObject& item) {
  if (!item.removeWhenComplete || item.removed) return kEdsOk;
  return removeItem(item);
}

EdsError removeItem(DirectoryItemObject& item) {
  if (item.removed) return kEdsOk;
  const EdsError result = resultOf(item.body->call([&item](Camera* camera, GPContext* context) {
    return gp_camera_file_delete(camera, item.file.folder.c_str(), item.file.name.c_str(), context);
  }));
  if (result == kEdsOk) item.removed = true;
  return result;
}

}  // namespace realeds
