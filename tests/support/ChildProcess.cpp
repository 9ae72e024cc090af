/*
 * Forks and executes a program, then kills it with SIGKILL and reaps it at most once, on request
 * or at destruction.
 */
#include "support/ChildProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

ChildProcess::ChildProcess(const std::string& program) {
  const pid_t child = fork();
  if (child == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  started_ = child > 0;
  id_ = child;
}

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::kill() {
  if (!started_ || ended_) return false;
  ended_ = true;
  const auto child = static_cast<pid_t>(id_);
  ::kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // A child that exited earlier reports its own exit status here, giving false.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace testsupport
