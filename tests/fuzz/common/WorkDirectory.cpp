/*
 * Moves the process into a scratch folder for one input and back again. enter() stores the
 * directory that leave() returns to, so the two go in pairs, and writtenFiles() has to be read
 * before leave() deletes the files.
 */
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

void WorkDirectory::enter() {
  previous_ = fs::current_path().string();
  if (chdir(scratch_.path().c_str()) != 0) fail("cannot enter the work folder");
}

void WorkDirectory::leave() {
  if (chdir(previous_.c_str()) != 0) fail("cannot leave the work folder");
  // The work folder must be the sole entry here, so a file written through a name such as ../x
  // shows up.
  for (const auto& entry : fs::directory_iterator(scratch_.outside())) {
    expect(entry.path() == fs::path(scratch_.path()), "a file was written outside the current directory");
  }
  for (const auto& entry : fs::directory_iterator(scratch_.path())) {
    expect(!entry.is_directory(), "a folder was created in the current directory");
    if (kept_.count(entry.path().filename().string()) == 0) fs::remove(entry.path());
  }
}

std::vector<std::string> WorkDirectory::writtenFiles() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(scratch_.path())) {
    std::string name = entry.path().filename().string();
    if (kept_.count(name) == 0) names.push_back(std::move(name));
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fuzz
