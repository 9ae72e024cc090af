// A program started as a child process, for tests that end it part-way, as a crash or a power
// cut would.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

class ChildProcess {
 public:
  // Starts `program` without arguments, in the current directory.
  explicit ChildProcess(const std::string& program);
  // Ends the program if it still runs.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return started_; }
  // Ends the program at once, without letting it clean up, and waits for it. True when it was
  // still running, false when it had already ended by itself.
  bool kill();

 private:
  bool started_ = false;
  bool ended_ = false;
  std::intptr_t id_ = 0;  // the process id on POSIX, the process handle on Windows
};

}  // namespace testsupport
