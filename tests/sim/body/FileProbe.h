// Test helpers that look at written bytes the way outside tools do: as a file, through ffprobe.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace simbody {

// Bytes written to a fresh file in the test's temporary folder, removed again at the end.
class TempFile {
 public:
  TempFile(const std::vector<std::uint8_t>& bytes, const std::string& extension);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// ffprobe's report on a file as key=value pairs, asked for with `entries` (ffprobe's
// -show_entries arguments). "exit" holds ffprobe's exit status, "unexpected" any other output.
std::map<std::string, std::string> probe(const std::string& path, const std::vector<std::string>& entries);

}  // namespace simbody
