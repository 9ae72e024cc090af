#include "support/ScratchDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(const std::string& prefix, Current current) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  root_ = pattern;
  work_ = (fs::path(root_) / "work").string();
  fs::create_directory(work_);
  if (current == Current::stayOutside) return;
  previous_ = fs::current_path().string();
  fs::current_path(work_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  if (!previous_.empty()) fs::current_path(previous_, ignored);
  fs::remove_all(root_, ignored);
}

}  // namespace testsupport
