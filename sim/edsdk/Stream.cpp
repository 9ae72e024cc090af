// Memory and file streams.
#include "edsdk/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace edsdk_sim {
namespace {

// Dispositions and access modes of EdsCreateFileStream, as open(2) flags.
constexpr int kDispositionFlags[] = {
    O_CREAT | O_EXCL,   // 0: create new
    O_CREAT | O_TRUNC,  // 1: create always
    0,                  // 2: open existing
    O_CREAT,            // 3: open always
    O_TRUNC,            // 4: truncate existing
};
constexpr int kAccessFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
#if defined(_WIN32)
constexpr int kSystemFlags = O_BINARY;  // bytes as they are, no newline translation
#else
constexpr int kSystemFlags = O_CLOEXEC;
#endif

}  // namespace

MemoryStream::MemoryStream(std::uint64_t initialCapacity) { data_.reserve(initialCapacity); }

void MemoryStream::reserve(std::uint64_t bytes) {
  // Geometric growth on top of the exact need, so repeated downloads into one stream stay linear.
  const std::uint64_t needed = data_.size() + bytes;
  if (needed > data_.capacity()) data_.reserve(std::max<std::uint64_t>(needed, data_.capacity() * 2));
}

EdsError MemoryStream::write(const std::uint8_t* data, std::size_t size) {
  data_.insert(data_.end(), data, data + size);
  return kEdsOk;
}

EdsError MemoryStream::truncate() {
  data_.clear();
  return kEdsOk;
}

std::unique_ptr<FileStream> FileStream::open(const std::string& path, EdsUInt32 disposition, EdsUInt32 access,
                                             EdsError& error) {
  if (disposition >= std::size(kDispositionFlags) || access >= std::size(kAccessFlags)) {
    error = kEdsErrInvalidParameter;
    return nullptr;
  }
  const int fd = ::open(path.c_str(), kDispositionFlags[disposition] | kAccessFlags[access] | kSystemFlags, 0644);
  if (fd < 0) {
    error = kEdsErrFileOpen;
    return nullptr;
  }
  struct stat info {};
  const std::uint64_t length = ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  // Writes append, as the library's streams do after opening.
  ::lseek(fd, 0, SEEK_END);
  error = kEdsOk;
  return std::unique_ptr<FileStream>(new FileStream(fd, length));
}

FileStream::~FileStream() { ::close(fd_); }

EdsError FileStream::write(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return kEdsErrFileWrite;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    length_ += static_cast<std::uint64_t>(written);
  }
  return kEdsOk;
}

EdsError FileStream::truncate() {
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0) return kEdsErrFileWrite;
  length_ = 0;
  return kEdsOk;
}

}  // namespace edsdk_sim
