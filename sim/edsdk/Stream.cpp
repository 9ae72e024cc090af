// Memory and file streams.
#include "sim/edsdk/Stream.h"

#include <algorithm>
#include <iterator>

namespace edsdk_sim {
namespace {

// Dispositions and access modes of EdsCreateFileStream, as the Windows file calls take them:
// the library writes its files through the same calls as on Windows.
constexpr DWORD kDispositions[] = {CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS, TRUNCATE_EXISTING};
constexpr DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};

}  // namespace

// At least one byte, so that an empty stream has an address. Whether a real library's empty
// stream has one is not known.
MemoryStream::MemoryStream(std::uint64_t initialCapacity) { data_.reserve(std::max<std::uint64_t>(initialCapacity, 1)); }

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
  if (disposition >= std::size(kDispositions) || access >= std::size(kAccess)) {
    error = kEdsErrInvalidParameter;
    return nullptr;
  }
  HANDLE file = CreateFileA(path.c_str(), kAccess[access], FILE_SHARE_READ, nullptr, kDispositions[disposition],
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = kEdsErrFileOpen;
    return nullptr;
  }
  LARGE_INTEGER length;
  // Writes append, as the library's streams do after opening.
  if (!GetFileSizeEx(file, &length) || !SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_END)) {
    CloseHandle(file);
    error = kEdsErrFileOpen;
    return nullptr;
  }
  error = kEdsOk;
  return std::unique_ptr<FileStream>(new FileStream(file, static_cast<std::uint64_t>(length.QuadPart)));
}

FileStream::~FileStream() { CloseHandle(file_); }

EdsError FileStream::write(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    const BOOL complete = WriteFile(file_, data, piece, &written, nullptr);
    length_ += written;
    if (!complete) return kEdsErrFileWrite;
    data += piece;
    size -= piece;
  }
  return kEdsOk;
}

EdsError FileStream::truncate() {
  if (!SetFilePointerEx(file_, LARGE_INTEGER{}, nullptr, FILE_BEGIN) || !SetEndOfFile(file_)) return kEdsErrFileWrite;
  length_ = 0;
  return kEdsOk;
}

}  // namespace edsdk_sim
