// The folder the code under test writes its files in: <temp>/vendrasko-fuzz-XXXXXX/work,
// made once per process and removed at exit. Each input runs inside it (the fuzzer itself
// stays in its own current directory, where its corpus paths point) and leaves it as it was.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/ScratchDirectory.h"

namespace fuzz {

class WorkDirectory {
 public:
  static WorkDirectory& instance();

  // Files that stay from one input to the next (a module file the back end looks for).
  void keep(const std::string& name) { kept_.insert(name); }

  // Makes the work folder the current directory for one input.
  void enter();
  // Back to the fuzzer's directory. Stops the run when the input created anything beside the
  // work folder or a folder inside it; then removes every file it wrote.
  void leave();

  const std::string& path() const { return scratch_.path(); }
  // Names of the files in the work folder, sorted, without the kept ones.
  std::vector<std::string> writtenFiles() const;

 private:
  WorkDirectory() = default;

  testsupport::ScratchDirectory scratch_{"vendrasko-fuzz", testsupport::ScratchDirectory::Current::stayOutside};
  std::string previous_;
  std::set<std::string> kept_;
};

// Reports a broken expectation the way a sanitizer reports a fault: message, then abort.
[[noreturn]] void fail(const char* what);
inline void expect(bool holds, const char* what) {
  if (!holds) fail(what);
}

}  // namespace fuzz
