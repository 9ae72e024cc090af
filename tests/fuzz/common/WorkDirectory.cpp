#include "fuzz/common/WorkDirectory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>

namespace fuzz {

namespace fs = std::filesystem;

void fail(const char* what) {
  std::fprintf(stderr, "==fuzz== expectation broken: %s\n", what);
  std::abort();
}

WorkDirectory& WorkDirectory::instance() {
  static WorkDirectory directory;
  return directory;
}

WorkDirectory::WorkDirectory() {
  std::string pattern = (fs::temp_directory_path() / "vendrasko-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fail("cannot make a temporary folder");
  outer_ = pattern;
  work_ = (fs::path(outer_) / "work").string();
  fs::create_directory(work_);
}

WorkDirectory::~WorkDirectory() {
  std::error_code ignored;
  fs::remove_all(outer_, ignored);
}

void WorkDirectory::enter() {
  previous_ = fs::current_path().string();
  if (chdir(work_.c_str()) != 0) fail("cannot enter the work folder");
}

void WorkDirectory::leave() {
  if (chdir(previous_.c_str()) != 0) fail("cannot leave the work folder");
  for (const auto& entry : fs::directory_iterator(outer_)) {
    expect(entry.path() == fs::path(work_), "a file was written outside the current directory");
  }
  for (const auto& entry : fs::directory_iterator(work_)) {
    expect(!entry.is_directory(), "a folder was created in the current directory");
    if (kept_.count(entry.path().filename().string()) == 0) fs::remove(entry.path());
  }
}

std::vector<std::string> WorkDirectory::writtenFiles() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(work_)) {
    std::string name = entry.path().filename().string();
    if (kept_.count(name) == 0) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fuzz
