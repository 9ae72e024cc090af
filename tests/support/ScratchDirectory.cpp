#include "support/ScratchDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(const std::string& prefix, Current current) {
  // create_directory is false for a folder that exists: the name is ours alone once it is true.
  std::random_device seed;
  fs::path root;
  do root = fs::temp_directory_path() / (prefix + "-" + std::to_string(seed()));
  while (!fs::create_directory(root));
  root_ = root.string();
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
