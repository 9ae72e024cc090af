// vendrasko-ptp-camera: a simulated camera body on 127.0.0.1 for a person to try by hand.
//   vendrasko-ptp-camera --model nikon|canon [--port N] [--card FOLDER]
// Prints "listening on 127.0.0.1:PORT" first, then serves one client after another until it
// is interrupted or terminated.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "sim/ptp/PtpBody.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: vendrasko-ptp-camera --model nikon|canon [--port N] [--card FOLDER]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ptpsim::BodyOptions options;
  bool haveModel = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (argument == "--model" && (value == "nikon" || value == "canon")) {
      options.model = value == "nikon" ? ptpsim::Model::nikon : ptpsim::Model::canon;
      haveModel = true;
    } else if (argument == "--port") {
      char* end = nullptr;
      const unsigned long port = std::strtoul(value.c_str(), &end, 10);
      if (*end != '\0' || port > 65535) return usage();
      options.port = static_cast<std::uint16_t>(port);
    } else if (argument == "--card") {
      options.cardFolder = value;
    } else {
      return usage();
    }
  }
  if (!haveModel) return usage();

  // Wait for the end signals in this thread only; the body's thread never sees them.
  sigset_t endSignals;
  sigemptyset(&endSignals);
  sigaddset(&endSignals, SIGINT);
  sigaddset(&endSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
  try {
    ptpsim::PtpBody body(options);
    std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(body.port()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&endSignals, &signal);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vendrasko-ptp-camera: %s\n", error.what());
    return 1;
  }
  return 0;
}
