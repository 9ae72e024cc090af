// vendrasko-ptp-camera: a simulated camera body on 127.0.0.1 for a person to try by hand.
//   vendrasko-ptp-camera --model nikon|canon [--port N] [--card FOLDER] [--made FOLDER]
// Prints "listening on 127.0.0.1:PORT" first, then serves one client after another until it
// is interrupted or terminated. With --made, every file it made (those fetched from its memory
// or deleted from its card included) is written into that folder as it ends: the copies a test
// compares a client's files with.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/ptp/PtpBody.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: vendrasko-ptp-camera --model nikon|canon [--port N] [--card FOLDER] [--made FOLDER]\n");
  return 2;
}

bool writeMadeFiles(const ptpsim::PtpBody& body, const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  bool written = !error;
  for (const ptpsim::StoredObject& file : body.madeFiles()) {
    if (file.folder() || !file.bytes) continue;
    std::ofstream out(folder / file.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes->data()), static_cast<std::streamsize>(file.bytes->size()));
    written = written && out.good();
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  ptpsim::BodyOptions options;
  bool haveModel = false;
  std::string madeFolder;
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
    } else if (argument == "--made") {
      madeFolder = value;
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
    if (!madeFolder.empty() && !writeMadeFiles(body, madeFolder)) {
      std::fprintf(stderr, "vendrasko-ptp-camera: could not write the made files into %s\n", madeFolder.c_str());
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vendrasko-ptp-camera: %s\n", error.what());
    return 1;
  }
  return 0;
}
