#include "shared/SafeFile.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "shared/FileNameLength.h"

namespace {

constexpr char kTemporaryPrefix[] = ".vendrasko-";
constexpr char kTemporarySuffix[] = ".part";
constexpr unsigned kTemporaryAttempts = 100;
constexpr unsigned kNumberedVariants = 9999;

std::atomic<unsigned> temporaryCounter{0};

std::string temporaryNameFor(unsigned serial) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%ld-%u%s", kTemporaryPrefix, static_cast<long>(::getpid()), serial,
                kTemporarySuffix);
  return name;
}

bool nameTaken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

}  // namespace

bool SafeFile::begin() {
  abandon();
  for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    std::string name = temporaryNameFor(++temporaryCounter);
    // Not marked hidden: Windows keeps the mark on the named file, and refuses a library that
    // creates a hidden file anew without repeating it.
    handle_ = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) {
      temporaryName_ = std::move(name);
      return true;
    }
    if (!nameTaken(GetLastError())) return false;
  }
  return false;
}

void SafeFile::handOver() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

bool SafeFile::write(const void* data, std::size_t size) {
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle_, bytes, piece, &written, nullptr) || written != piece) {
      abandon();
      return false;
    }
    bytes += piece;
    size -= piece;
  }
  return true;
}

bool SafeFile::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER position;
  position.QuadPart = static_cast<std::int64_t>(offset);
  if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN)) {
    abandon();
    return false;
  }
  return write(data, size);
}

bool SafeFile::finish(std::uint64_t expectedSize, const NameChoice& choose, std::string& finalName) {
  if (!active()) return false;
  if (handle_ == INVALID_HANDLE_VALUE) {
    // Handed over: the library has written and closed it. The name is ours; no link is followed.
    handle_ = CreateFileA(temporaryName_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  }
  LARGE_INTEGER size;
  const bool whole = FlushFileBuffers(handle_) && GetFileSizeEx(handle_, &size) &&
                     static_cast<std::uint64_t>(size.QuadPart) == expectedSize;
  const bool closed = CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  if (whole && closed) {
    for (unsigned attempt = 1;; ++attempt) {
      std::string name = choose(attempt);
      if (name.empty()) break;
      if (MoveFileExA(temporaryName_.c_str(), name.c_str(), 0)) {
        finalName = std::move(name);
        temporaryName_.clear();
        return true;
      }
      if (!nameTaken(GetLastError())) break;
    }
  }
  DeleteFileA(temporaryName_.c_str());
  temporaryName_.clear();
  return false;
}

void SafeFile::abandon() {
  handOver();
  if (!temporaryName_.empty()) DeleteFileA(temporaryName_.c_str());
  temporaryName_.clear();
}

std::string numberedVariant(const std::string& name, unsigned attempt) {
  if (attempt <= 1) return name;
  const std::size_t dot = name.rfind('.');
  const std::size_t stemLength = dot == std::string::npos || dot == 0 ? name.size() : dot;
  // Built by appending: GCC 12 warns wrongly about prepending to a temporary string at -O3.
  std::string number = "-";
  number += std::to_string(attempt);
  const std::string extension = name.substr(stemLength);
  std::string stem = name.substr(0, stemLength);
  const std::size_t room = kLongestFileName - std::min(kLongestFileName, number.size() + extension.size());
  stem.resize(fileNameCut(stem, room));
  return stem + number + extension;
}

SafeFile::NameChoice nameOrNumberedVariant(std::string name) {
  return [name = std::move(name)](unsigned attempt) {
    return attempt > kNumberedVariants ? std::string() : numberedVariant(name, attempt);
  };
}

void removeLeftoverTemporaryFiles() {
  const std::string pattern = std::string(kTemporaryPrefix) + "*" + kTemporarySuffix;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFileA(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}
