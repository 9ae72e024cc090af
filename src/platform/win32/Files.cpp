// Files: the Windows file calls over open/write/fsync/renameat2, with the error codes a Windows
// caller checks, the full-disk hook through which tests make writes fail and the file-call hook
// through which they watch or disturb the calls.
#include "win32/Hooks.h"
#include "win32/HostPath.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// What a file HANDLE points to: CreateFileA allocates it and CloseHandle deletes it, so a handle
// must not be used after that, nor closed twice.
struct OpenFile {
  int fd;
  std::string path;  // as opened, for the file-call hook
};

// One value per thread, so a failure on another thread cannot overwrite it. Of the file calls only
// CreateFileA resets it on success; after the others it means something only when they reported
// failure.
thread_local DWORD lastError = ERROR_SUCCESS;

// EEXIST is the one errno whose meaning depends on the caller: CreateFileA passes
// ERROR_FILE_EXISTS, the others ERROR_ALREADY_EXISTS. An errno without a case of its own, such as
// EIO, becomes ERROR_WRITE_FAULT.
DWORD windowsError(int error, DWORD existsError) {
  switch (error) {
    case EEXIST: return existsError;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_WRITE_FAULT;
  }
}

// The result is always FALSE, so that a caller can record the error and return in one statement.
BOOL failWith(int error, DWORD existsError = ERROR_ALREADY_EXISTS) {
  lastError = windowsError(error, existsError);
  return FALSE;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "logs/a.txt" gives "logs".
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A missing name: Windows tells a missing folder on the way from a missing last part.
BOOL failOnPath(int error, const std::string& path, DWORD existsError) {
  // Recorded before the stat below, which may change errno. For "logs/a.txt" the code stays
  // ERROR_FILE_NOT_FOUND when "logs" is a folder and becomes ERROR_PATH_NOT_FOUND when it is
  // missing.
  failWith(error, existsError);
  if (error != ENOENT) return FALSE;
  const std::string folder = folderOf(path);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) lastError = ERROR_PATH_NOT_FOUND;
  return FALSE;
}

// Catches only the two values that never name a file and records the error itself, so callers just
// return FALSE on null.
OpenFile* fileOf(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    lastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  return static_cast<OpenFile*>(handle);
}

int openFlags(DWORD access, DWORD disposition, DWORD flags) {
  const bool reads = (access & GENERIC_READ) != 0;
  const bool writes = (access & GENERIC_WRITE) != 0;
  // Asking for neither right still opens for reading, since O_RDONLY is the fallback.
  int result = O_CLOEXEC | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
  // On a link, O_NOFOLLOW makes open fail with ELOOP, which is reported as
  // ERROR_CANT_RESOLVE_FILENAME.
  if ((flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0) result |= O_NOFOLLOW;
  switch (disposition) {
    case CREATE_NEW: return result | O_CREAT | O_EXCL | O_NOFOLLOW;
    case CREATE_ALWAYS: return result | O_CREAT | O_TRUNC;
    case OPEN_EXISTING: return result;
    case OPEN_ALWAYS: return result | O_CREAT;
    case TRUNCATE_EXISTING: return result | O_TRUNC;
    // An unknown disposition; CreateFileA turns the -1 into ERROR_INVALID_PARAMETER before
    // anything is opened.
    default: return -1;
  }
}

}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, void*, DWORD disposition, DWORD flagsAndAttributes, HANDLE) {
  const int flags = openFlags(access, disposition, flagsAndAttributes);
  if (name == nullptr || flags == -1) {
    lastError = ERROR_INVALID_PARAMETER;
    return INVALID_HANDLE_VALUE;
  }
  // Left to open, an empty name would give ENOENT, and as folderOf makes it ".", the code would be
  // ERROR_FILE_NOT_FOUND instead.
  if (name[0] == '\0') {
    lastError = ERROR_PATH_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  const std::string path = win32::hostPath(name);
  win32::hooks::tellFileCall(win32::FileCall::create, path.c_str());
  // Not blocking while it opens, so that a FIFO put under the name cannot hold the caller for
  // ever; the file is then used as any other (blocking) one.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
  // A FIFO opened only for writing while nobody reads it fails here at once with ENXIO, which
  // becomes ERROR_WRITE_FAULT.
  if (fd < 0) {
    failOnPath(errno, path, ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  lastError = ERROR_SUCCESS;
  return new OpenFile{fd, path};
}

BOOL WriteFile(HANDLE handle, const void* data, DWORD size, DWORD* written, void*) {
  // Cleared before the checks, so the count is valid even when the handle is refused.
  if (written != nullptr) *written = 0;
  OpenFile* file = fileOf(handle);
  if (file == nullptr) return FALSE;
  if (data == nullptr && size > 0) return failWith(EINVAL);
  // With 10 bytes left under the limit and a size of 16, `allowed` is 10: the loop stores 10,
  // `written` gets 10 and the call fails with ERROR_DISK_FULL.
  const std::uint64_t allowed = win32::hooks::reserveWriteBytes(size);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::uint64_t done = 0;
  while (done < allowed) {
    // write may store fewer bytes than asked; the loop then goes on behind those already stored.
    const ssize_t result = ::write(file->fd, bytes + done, static_cast<std::size_t>(allowed - done));
    if (result < 0) {
      if (errno == EINTR) continue;
      if (written != nullptr) *written = static_cast<DWORD>(done);
      return failWith(errno);
    }
    done += static_cast<std::uint64_t>(result);
  }
  if (written != nullptr) *written = static_cast<DWORD>(done);
  // Reached with a short count only when the hook granted less than `size`; a disk that is really
  // full leaves through the errno branch above.
  if (done < size) return failWith(ENOSPC);
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr) return FALSE;
  win32::hooks::tellFileCall(win32::FileCall::flush, file->path.c_str());
  if (::fsync(file->fd) != 0) return failWith(errno);
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE handle, LARGE_INTEGER* size) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr) return FALSE;
  if (size == nullptr) return failWith(EINVAL);
  struct stat info {};
  if (::fstat(file->fd, &info) != 0) return failWith(errno);
  size->QuadPart = info.st_size;
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr) return FALSE;
  // Every method other than FILE_BEGIN and FILE_END counts from the current position. Distances
  // are signed: -4 with FILE_END lands four bytes before the end.
  const int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_END ? SEEK_END : SEEK_CUR;
  const off_t position = ::lseek(file->fd, distance.QuadPart, whence);
  if (position < 0) return failWith(errno);
  if (newPosition != nullptr) newPosition->QuadPart = position;
  return TRUE;
}

BOOL SetEndOfFile(HANDLE handle) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr) return FALSE;
  // Moving by 0 only reads the position. ftruncate then cuts or extends: at position 40 a file of
  // 100 bytes shrinks to 40, at 150 it grows to 150 with zeros in the gap.
  const off_t position = ::lseek(file->fd, 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(file->fd, position) != 0) return failWith(errno);
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr) return FALSE;
  const int result = ::close(file->fd);
  // Saved at once, because freeing the object may change errno.
  const int error = errno;
  delete file;
  // The descriptor is gone even when close reports a late write error; the error still counts.
  if (result != 0 && error != EINTR) return failWith(error);
  return TRUE;
}

namespace {
// False means that the last error is already set, so MoveFileExA adds nothing to it.
bool moveFile(const std::string& from, const std::string& to, bool replace) {
  if (replace) return ::rename(from.c_str(), to.c_str()) == 0 || failWith(errno);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two say that the no-replace rename is not supported. Other errors are final, among
  // them EEXIST for a taken name, reported as ERROR_ALREADY_EXISTS.
  if (errno != EINVAL && errno != ENOSYS) return failWith(errno);
  // A file system without the no-replace rename: a new link fails on any existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return failWith(errno);
  // Until this succeeds the file has both names; when it fails, both remain and the call reports
  // failure.
  if (::unlink(from.c_str()) != 0) return failWith(errno);
  return true;
}
}  // namespace

BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags) {
  if (existing == nullptr || newName == nullptr) return failWith(EINVAL);
  const std::string from = win32::hostPath(existing);
  const std::string to = win32::hostPath(newName);
  win32::hooks::tellFileCall(win32::FileCall::move, from.c_str());
  if (!moveFile(from, to, (flags & MOVEFILE_REPLACE_EXISTING) != 0)) return FALSE;
  if ((flags & MOVEFILE_WRITE_THROUGH) == 0) return TRUE;
  // The new name lives in its folder's entries: they reach the disk when the folder is flushed.
  const std::string folder = folderOf(to);
  win32::hooks::tellFileCall(win32::FileCall::flushFolder, folder.c_str());
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failWith(errno);
  const int flushed = ::fsync(fd);
  // Kept because the close below may overwrite errno.
  const int error = errno;
  ::close(fd);
  // A file system that cannot flush a folder (EINVAL) keeps its names as it keeps them.
  if (flushed != 0 && error != EINVAL) return failWith(error);
  return TRUE;
}

BOOL DeleteFileA(LPCSTR name) {
  if (name == nullptr) return failWith(EINVAL);
  const std::string path = win32::hostPath(name);
  win32::hooks::tellFileCall(win32::FileCall::remove, path.c_str());
  // unlink removes a link itself, not its target, and refuses a folder, which is reported as
  // ERROR_ACCESS_DENIED.
  if (::unlink(path.c_str()) != 0) return failOnPath(errno, path, ERROR_ALREADY_EXISTS);
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR name) {
  if (name == nullptr) return failWith(EINVAL);
  const std::string path = win32::hostPath(name);
  if (::rmdir(path.c_str()) != 0) return failOnPath(errno, path, ERROR_ALREADY_EXISTS);
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name) {
  if (name == nullptr) {
    failWith(EINVAL);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string path = win32::hostPath(name);
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    failOnPath(errno, path, ERROR_ALREADY_EXISTS);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (!S_ISLNK(info.st_mode)) return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  struct stat target {};
  const bool toFolder = ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
  // A link to a folder gives 0x410; one to a file, or to nothing, gives 0x400.
  return FILE_ATTRIBUTE_REPARSE_POINT | (toFolder ? FILE_ATTRIBUTE_DIRECTORY : 0);
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

namespace win32 {

// Creates only the last part of the path: a missing parent fails with ERROR_PATH_NOT_FOUND.
BOOL createPrivateFolder(LPCSTR name) {
  if (name == nullptr) return failWith(EINVAL);
  const std::string path = hostPath(name);
  // mkdir never follows a link put under the name, and the umask can only take rights away.
  if (::mkdir(path.c_str(), 0700) != 0) return failOnPath(errno, path, ERROR_ALREADY_EXISTS);
  return TRUE;
}

// Both numbers are compared because inodes are unique only within one device. Two hard links to
// one file count as the same. False also covers a bad handle or a failed fstat.
bool sameFile(HANDLE a, HANDLE b) {
  OpenFile* first = fileOf(a);
  OpenFile* second = fileOf(b);
  struct stat one {};
  struct stat other {};
  return first != nullptr && second != nullptr && ::fstat(first->fd, &one) == 0 && ::fstat(second->fd, &other) == 0 &&
         one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Tells whether a name still leads to the file that was opened: once the file is renamed away and
// another put in its place, the inodes differ. The open handle keeps its inode from being reused,
// so a match cannot be a newer file.
bool nameHolds(LPCSTR name, HANDLE handle) {
  OpenFile* file = fileOf(handle);
  if (name == nullptr || file == nullptr) return false;
  struct stat named {};
  struct stat open {};
  return ::lstat(hostPath(name).c_str(), &named) == 0 && S_ISREG(named.st_mode) && ::fstat(file->fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool processRunning(DWORD processId) {
  const auto pid = static_cast<pid_t>(processId);
  // Not a single process: 0 and negative numbers would ask about groups.
  if (pid <= 0) return false;
  // Signal 0 delivers nothing and only checks the target; EPERM means that the process exists but
  // may not be signalled.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace win32
