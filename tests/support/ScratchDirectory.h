// A fresh, empty current directory for one test: `work` inside a new temporary folder, so that
// a test can also tell that nothing was written next to it. The previous current directory
// comes back, and everything is removed, when it goes. A user that changes directories itself
// can have the folder made without entering it.
#pragma once

#include <string>

namespace testsupport {

class ScratchDirectory {
 public:
  enum class Current { enter, stayOutside };
  explicit ScratchDirectory(const std::string& prefix = "vendrasko-test", Current current = Current::enter);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The current directory while the object lives.
  const std::string& path() const { return work_; }
  // The folder that holds it.
  const std::string& outside() const { return root_; }

 private:
  std::string root_;
  std::string work_;
  std::string previous_;
};

}  // namespace testsupport
