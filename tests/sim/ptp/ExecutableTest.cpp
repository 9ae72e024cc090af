// vendrasko-ptp-camera as a person starts it: its first line, its card folder, its end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "GphotoCamera.h"
#include "support/ScratchDirectory.h"
#include "support/Environment.h"

namespace {

namespace fs = std::filesystem;

// The program with its standard output on a pipe.
class Started {
 public:
  // The child puts the pipe's write end in place of its standard output and then becomes the
  // program; the parent keeps the read end. If no pipe can be made, pid_ and output_ stay at -1
  // and the destructor does nothing.
  explicit Started(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(pipeEnds[1], 1);
      close(pipeEnds[0]);
      std::vector<char*> argv{const_cast<char*>(PTP_CAMERA_PATH)};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(PTP_CAMERA_PATH, argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and buffered output that the
      // child copied from the test process.
      _exit(127);
    }
    // While the parent held the write end, reading would never report the end of output after the
    // program has gone.
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
  }
  ~Started() {
    // Once end() has collected the process its id may be given to another one, so it must not be
    // signalled again.
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }

  // The first line of standard output, waiting at most `millis`.
  std::optional<std::string> firstLine(int millis) {
    std::string line;
    pollfd entry{output_, POLLIN, 0};
    while (poll(&entry, 1, millis) > 0) {
      char c;
      // Reads byte by byte so that nothing after the newline is taken from the pipe. If the output
      // ends before a newline, the result is nullopt.
      if (read(output_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line.push_back(c);
    }
    return std::nullopt;
  }

  // Sends `signal` (0 for none) and waits for the end; the exit status.
  int end(int signal) {
    if (signal != 0) ::kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    // Death by a signal becomes 128 plus its number: 143 for SIGTERM (15). A test expecting 0 thus
    // tells an orderly end from being killed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  bool ended_ = false;
};

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PtpCameraProgram, ListensOnAFreePortKeepsItsCardInTheFolderAndEndsOnTerm) {
  testsupport::ScratchDirectory scratch("vendrasko-ptp-program");
  const fs::path card = fs::path(scratch.path()) / "card";
  fs::create_directories(card);
  const std::vector<std::uint8_t> given{'g', 'i', 'v', 'e', 'n'};
  std::ofstream(card / "DSC_0100.JPG", std::ios::binary).write("given", 5);
  const std::string previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  // Done before the program starts and before libgphoto2 opens, so that both find the scratch
  // directory as their home. The old value is put back at the end.
  testsupport::setEnvironment("HOME", scratch.path().c_str());

  Started program({"--model", "nikon", "--port", "0", "--card", card.string()});
  const auto line = program.firstLine(5000);
  ASSERT_TRUE(line);
  const std::string prefix = "listening on 127.0.0.1:";
  ASSERT_EQ(line->rfind(prefix, 0), 0u) << *line;
  const int port = std::stoi(line->substr(prefix.size()));
  ASSERT_GT(port, 0);

  {
    // The inner block closes the camera's session before the program is told to end.
    ptptest::GphotoCamera camera;
    // PTP/IP uses one connection for commands and one for events; the path gives a port for each,
    // here the same one.
    const std::string portPath = "ptpip:127.0.0.1:" + std::to_string(port) + ":" + std::to_string(port);
    ASSERT_GE(camera.open(portPath), GP_OK);
    std::vector<std::uint8_t> bytes;
    ASSERT_GE(camera.fileGet({"/store_00010001/DCIM/100NCSIM", "DSC_0100.JPG"}, bytes), GP_OK);
    EXPECT_EQ(bytes, given);
    ASSERT_GE(camera.setConfig("capturetarget", "Memory card"), GP_OK);
    ASSERT_GE(camera.triggerCapture(), GP_OK);
    std::optional<ptptest::AddedFile> added;
    ASSERT_GE(camera.waitForFileAdded(5000, added), GP_OK);
    ASSERT_TRUE(added);
    ASSERT_GE(camera.fileGet(*added, bytes), GP_OK);
    // The downloaded picture must also lie in the card folder under the name libgphoto2 reported,
    // with equal bytes.
    EXPECT_EQ(fileBytes(card / added->name), bytes);
    ASSERT_GE(camera.fileDelete({"/store_00010001/DCIM/100NCSIM", "DSC_0100.JPG"}), GP_OK);
    EXPECT_FALSE(fs::exists(card / "DSC_0100.JPG"));
  }
  EXPECT_EQ(program.end(SIGTERM), 0);
  testsupport::setEnvironment("HOME", previousHome.c_str());
}

TEST(PtpCameraProgram, WrongArgumentsShowHowToCallIt) {
  // In turn: no arguments, an unknown model, a port above 65535, no model, and an option without
  // its value.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {}, {"--model", "olympus"}, {"--model", "nikon", "--port", "70000"}, {"--port", "0"}, {"--model"}}) {
    Started program(arguments);
    // No signal is sent, so the program has to end by itself; this waits until it does.
    EXPECT_EQ(program.end(0), 2);
  }
}

}  // namespace
