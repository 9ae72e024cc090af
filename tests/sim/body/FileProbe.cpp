/*
 * Puts bytes into a temporary file and reads back what ffprobe says of it. The file lives as long
 * as its TempFile, so that object must outlast each probe of its path.
 */
#include "tests/sim/body/FileProbe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace simbody {

TempFile::TempFile(const std::vector<std::uint8_t>& bytes, const std::string& extension) {
  std::string pattern = testing::TempDir() + "simbody-XXXXXX" + extension;
  // mkstemps fills in the X's in place and needs the extension's length to find them before it.
  const int descriptor = mkstemps(pattern.data(), static_cast<int>(extension.size()));
  EXPECT_GE(descriptor, 0) << pattern;
  // The descriptor only reserved the name; the stream below opens the file again to write.
  if (descriptor >= 0) close(descriptor);
  path_ = pattern;
  std::ofstream(path_, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

std::map<std::string, std::string> probe(const std::string& path, const std::vector<std::string>& entries) {
  std::string command = "ffprobe -v error -count_frames";
  for (const std::string& entry : entries) command += " -show_entries " + entry;
  // Joining stderr to the pipe brings ffprobe's error messages into "unexpected".
  command += " -of default=nw=1 '" + path + "' 2>&1";
  std::map<std::string, std::string> fields;
  FILE* pipe = popen(command.c_str(), "r");
  // Without a pipe the map stays empty, even of "exit".
  if (pipe == nullptr) return fields;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const auto equals = text.find('=');
    if (equals == std::string::npos) {
      fields["unexpected"] += text;
      continue;
    }
    fields[text.substr(0, equals)] = text.substr(equals + 1);
  }
  // pclose waits for ffprobe to end; success reads "0".
  fields["exit"] = std::to_string(pclose(pipe));
  return fields;
}

}  // namespace simbody
