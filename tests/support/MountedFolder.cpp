#include "support/MountedFolder.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace testsupport {

namespace {

// Once per thread: its own copy of the mount table, changes not passed back to the system's.
std::string enterPrivateNamespace() {
  thread_local std::string refused = [] {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("making mounts private: ") + std::strerror(errno);
    }
    return std::string();
  }();
  return refused;
}

// A process whose current directory is the mount point still sees what lies under the mount
// until it enters the folder again.
void reenter(const std::string& folder) {
  if (::chdir(folder.c_str()) != 0) std::abort();
}

}  // namespace

std::string mountingRefused() { return enterPrivateNamespace(); }

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : folder_(folder) {
  if (!enterPrivateNamespace().empty()) return;
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
  ok_ = ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  if (!ok_) ::umount2(folder.c_str(), MNT_DETACH);
  reenter(folder);
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (!ok_) return;
  ::umount2(folder_.c_str(), MNT_DETACH);
  reenter(folder_);
}

SmallTmpfs::SmallTmpfs(const std::string& folder, std::uint64_t bytes) : folder_(folder) {
  if (!enterPrivateNamespace().empty()) return;
  const std::string options = "size=" + std::to_string(bytes);
  ok_ = ::mount("none", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  if (ok_) reenter(folder);
}

SmallTmpfs::~SmallTmpfs() {
  if (!ok_) return;
  ::umount2(folder_.c_str(), MNT_DETACH);
  reenter(folder_);
}

}  // namespace testsupport
