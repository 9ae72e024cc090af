/*
 * Starts a program and ends it by force, telling whether the kill is what ended it. The process
 * handle lives in id_ until the first kill(), which closes it; ended_ makes later calls, the
 * destructor's included, return at once.
 */
#include "support/ChildProcess.h"

#include <windows.h>

namespace testsupport {

namespace {
// The exit code a killed child gets, as a shell reports one ended by SIGKILL.
constexpr UINT kKilled = 137;
}  // namespace

ChildProcess::ChildProcess(const std::string& program) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The quotes keep a path with spaces together as one argument.
  std::string commandLine = "\"" + program + "\"";
  started_ = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process) != 0;
  if (!started_) return;
  CloseHandle(process.hThread);
  id_ = reinterpret_cast<std::intptr_t>(process.hProcess);
}

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::kill() {
  if (!started_ || ended_) return false;
  ended_ = true;
  HANDLE process = reinterpret_cast<HANDLE>(id_);
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  TerminateProcess(process, kKilled);
  WaitForSingleObject(process, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process, &exitCode);
  CloseHandle(process);
  // Both must hold: a child that exits by itself between the check and TerminateProcess keeps its
  // own exit code, and the result is false.
  return running && exitCode == kKilled;
}

}  // namespace testsupport
