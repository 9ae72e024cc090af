#include "shared/SafeFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "shared/FileNameLength.h"

namespace {

// A private folder is ".vendrasko-<process id>-<serial>" and holds one temporary file; earlier
// runs kept the temporary file itself in the current folder, as ".vendrasko-<id>-<serial>.part".
constexpr char kTemporaryPrefix[] = ".vendrasko-";
constexpr char kTemporarySuffix[] = ".part";
constexpr char kTemporaryFile[] = "transfer.part";
constexpr unsigned kTemporaryAttempts = 100;
constexpr unsigned kNumberedVariants = 9999;

std::atomic<unsigned> temporaryCounter{0};

std::string privateFolderName(unsigned serial) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%lu-%u", kTemporaryPrefix, static_cast<unsigned long>(GetCurrentProcessId()),
                serial);
  return name;
}

bool nameTaken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

// Reads the digits at `text`, moving past them; false when there are none or too many.
bool readNumber(const char*& text, unsigned long long& number) {
  if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  number = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    if (number > 0xFFFFFFFFull) return false;
    number = number * 10 + static_cast<unsigned>(*text - '0');
  }
  return number <= 0xFFFFFFFFull;
}

enum class Leftover { none, folder, file };

// What a name of the temporary pattern is, and the id of the process that made it.
Leftover leftoverKind(const char* name, DWORD& processId) {
  const std::size_t prefixLength = sizeof kTemporaryPrefix - 1;
  if (std::strncmp(name, kTemporaryPrefix, prefixLength) != 0) return Leftover::none;
  const char* rest = name + prefixLength;
  unsigned long long process = 0;
  unsigned long long serial = 0;
  if (!readNumber(rest, process) || *rest++ != '-' || !readNumber(rest, serial)) return Leftover::none;
  processId = static_cast<DWORD>(process);
  if (*rest == '\0') return Leftover::folder;
  return std::strcmp(rest, kTemporarySuffix) == 0 ? Leftover::file : Leftover::none;
}

// The files a private folder holds, then the folder; a folder inside it stays, and so does it.
void removePrivateFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

bool SafeFile::begin() {
  abandon();
  std::string folder;
  for (unsigned attempt = 0; folder.empty(); ++attempt) {
    if (attempt == kTemporaryAttempts) return false;
    std::string name = privateFolderName(++temporaryCounter);
    if (win32::createPrivateFolder(name.c_str())) {
      folder = std::move(name);
    } else if (!nameTaken(GetLastError())) {
      return false;
    }
  }
  std::string name = folder + "\\" + kTemporaryFile;
  // Not marked hidden: Windows keeps the mark on the named file, and refuses a library that
  // creates a hidden file anew without repeating it.
  handle_ = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) {
    RemoveDirectoryA(folder.c_str());
    return false;
  }
  folder_ = std::move(folder);
  temporaryName_ = std::move(name);
  return true;
}

void SafeFile::handOver() {
  if (handle_ == INVALID_HANDLE_VALUE) return;
  // Asks for no access, so it stands in the way of no sharing a library asks for.
  held_ = CreateFileA(temporaryName_.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

void SafeFile::closeHandles() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
  handle_ = held_ = INVALID_HANDLE_VALUE;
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
    // Handed over: the library has written and closed it. No link is followed, and it must still
    // be the file created for it.
    handle_ = CreateFileA(temporaryName_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (!win32::sameFile(handle_, held_)) {
      abandon();
      return false;
    }
  }
  LARGE_INTEGER size;
  const bool whole = FlushFileBuffers(handle_) && GetFileSizeEx(handle_, &size) &&
                     static_cast<std::uint64_t>(size.QuadPart) == expectedSize;
  // What gets the final name is the file written here, not one put under its name since.
  const bool ours = whole && win32::nameHolds(temporaryName_.c_str(), handle_);
  const bool closed = CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  if (ours && closed && nameFile(choose, finalName)) return true;
  abandon();
  return false;
}

bool SafeFile::nameFile(const NameChoice& choose, std::string& finalName) {
  for (unsigned attempt = 1;; ++attempt) {
    std::string name = choose(attempt);
    if (name.empty()) return false;
    if (MoveFileExA(temporaryName_.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) {
      finalName = std::move(name);
      temporaryName_.clear();
      abandon();
      return true;
    }
    if (!nameTaken(GetLastError())) return false;
  }
}

void SafeFile::abandon() {
  closeHandles();
  if (!temporaryName_.empty()) DeleteFileA(temporaryName_.c_str());
  if (!folder_.empty()) RemoveDirectoryA(folder_.c_str());
  temporaryName_.clear();
  folder_.clear();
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
  const std::string pattern = std::string(kTemporaryPrefix) + "*";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    DWORD processId = 0;
    const Leftover kind = leftoverKind(found.cFileName, processId);
    // A link of that name is not the program's; a run still going keeps its files (a process
    // id in use again by now keeps them too, until a later start).
    if (kind == Leftover::none || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        processId == GetCurrentProcessId() || win32::processRunning(processId)) {
      continue;
    }
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (kind == Leftover::folder && folder) removePrivateFolder(found.cFileName);
    if (kind == Leftover::file && !folder) DeleteFileA(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}
