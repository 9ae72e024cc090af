// Real file-system limits for tests, where the process may mount: the current directory made
// read-only, or a small tmpfs that fills up. Mounts happen in a private mount namespace of the
// calling thread, so nothing outside the test sees them. A folder that is the current directory
// is entered again after each mount and unmount, so relative names reach what is mounted.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// Why mounting is not possible here (empty when it is).
std::string mountingRefused();

// Mounts `folder` over itself read-only while it lives; `ok()` false when mounting is refused.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string folder_;
  bool ok_ = false;
};

// Mounts a tmpfs of `bytes` on `folder` while it lives.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& folder, std::uint64_t bytes);
  ~SmallTmpfs();
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string folder_;
  bool ok_ = false;
};

}  // namespace testsupport
