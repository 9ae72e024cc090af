// The program's standard output reaches a pipe line by line while it runs (a log read through
// tee or a pipe), not in one block when the program ends; a pipe whose reader went away costs
// the program nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/ScratchDirectory.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The first line the pipe brings within `limit`; empty when none came.
std::string firstLine(int pipe, std::chrono::milliseconds limit) {
  const auto giveUp = Clock::now() + limit;
  std::string line;
  while (Clock::now() < giveUp) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
    pollfd ready{pipe, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    char byte = 0;
    if (read(pipe, &byte, 1) != 1) return {};  // the program ended without a whole line
    if (byte == '\n') return line;
    line += byte;
  }
  return {};
}

TEST(StandardOutput, IsLineBufferedWhenItIsAPipe) {
  // A folder without a Nikon module: the program finds the simulated Canon camera only.
  testsupport::ScratchDirectory directory("standard-output");
  std::vector<std::string> variables{"QT_QPA_PLATFORM=offscreen", "VENDRASKO_CANON_NO_DELAYS=1"};
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  for (char** inherited = environ; *inherited != nullptr; ++inherited) environment.push_back(*inherited);
  environment.push_back(nullptr);
  char program[] = VENDRASKO_PROGRAM;
  char* arguments[] = {program, nullptr};

  int output[2];
  ASSERT_EQ(pipe(output), 0);
  // The debug output goes to standard error; it is not what this test reads.
  const int nowhere = open("/dev/null", O_WRONLY);
  ASSERT_NE(nowhere, -1);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    close(output[0]);
    close(output[1]);
    close(nowhere);
    execve(program, arguments, environment.data());
    _exit(127);
  }
  close(output[1]);
  close(nowhere);

  const std::string line = firstLine(output[0], std::chrono::seconds(30));
  const bool stillRunning = waitpid(child, nullptr, WNOHANG) == 0;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(output[0]);

  EXPECT_EQ(line, "Getting camera list...");
  EXPECT_TRUE(stillRunning) << "the line came only as the program ended";
}

// vendrasko | head -c 5: the reader is gone before the first line. The program writes its
// start-up lines into nothing and goes on; its debug output (standard error) shows how far.
TEST(StandardOutput, AClosedPipeEndsNothing) {
  testsupport::ScratchDirectory directory("closed-pipe");
  std::vector<std::string> variables{"QT_QPA_PLATFORM=offscreen", "VENDRASKO_CANON_NO_DELAYS=1"};
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  for (char** inherited = environ; *inherited != nullptr; ++inherited) environment.push_back(*inherited);
  environment.push_back(nullptr);
  char program[] = VENDRASKO_PROGRAM;
  char* arguments[] = {program, nullptr};

  int output[2];
  int debug[2];
  ASSERT_EQ(pipe(output), 0);
  ASSERT_EQ(pipe(debug), 0);
  close(output[0]);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    dup2(output[1], STDOUT_FILENO);
    dup2(debug[1], STDERR_FILENO);
    close(output[1]);
    close(debug[0]);
    close(debug[1]);
    execve(program, arguments, environment.data());
    _exit(127);
  }
  close(output[1]);
  close(debug[1]);

  // The Canon side writes its standard output lines before the Nikon side starts.
  std::string line;
  bool nikonStarted = false;
  for (int lines = 0; lines < 1000 && !nikonStarted; ++lines) {
    line = firstLine(debug[0], std::chrono::seconds(30));
    nikonStarted = line.find("Nikon constructor called") != std::string::npos;
    if (line.empty()) break;
  }
  int status = 0;
  const bool stillRunning = waitpid(child, &status, WNOHANG) == 0;
  kill(child, SIGKILL);
  waitpid(child, stillRunning ? &status : nullptr, 0);
  close(debug[0]);

  EXPECT_TRUE(nikonStarted) << "the program did not get past its first lines";
  EXPECT_TRUE(stillRunning) << (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE ? "ended by SIGPIPE" : "ended");
}

}  // namespace
