/*
 * Small file helpers for tests, built on std::filesystem and POSIX descriptors. The temporary-file
 * search filters the sorted directory listing, and the capture of standard output swaps descriptor
 * 1 for a temporary file and reads it back whole.
 */
#include "support/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace fs = std::filesystem;

// A missing file and an empty one both give an empty string.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The link itself is checked, not its target, so a dangling link exists.
bool fileExists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

bool makeLink(const std::string& target, const std::string& name) {
  std::error_code error;
  fs::create_symlink(target, name, error);
  return !error;
}

std::vector<std::string> filesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> temporaryFilesIn(const std::string& directory) {
  std::vector<std::string> paths;
  for (const std::string& name : filesIn(directory)) {
    const fs::path file = fs::path(directory) / name / "transfer.part";
    std::error_code error;
    // rfind at position 0 tests the prefix: ".vendrasko-a" matches, "x.vendrasko-a" does not.
    if (name.rfind(".vendrasko-", 0) == 0 && !fs::is_symlink(fs::path(directory) / name, error) &&
        fs::is_regular_file(file, error)) {
      paths.push_back(file.string());
    }
  }
  return paths;
}

std::FILE* typedInput(const std::string& text) {
  std::FILE* stream = std::tmpfile();
  if (stream == nullptr) return nullptr;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
    std::fclose(stream);
    return nullptr;
  }
  std::rewind(stream);
  return stream;
}

std::string captureStdout(const std::function<void()>& action) {
  std::fflush(stdout);
  std::string pattern = (fs::temp_directory_path() / "vendrasko-stdout-XXXXXX").string();
  // mkstemp fills in the X's in place, so pattern then names the file read and removed below.
  const int capture = mkstemp(pattern.data());
  if (capture < 0) std::abort();
  const int saved = dup(STDOUT_FILENO);
  dup2(capture, STDOUT_FILENO);
  action();
  // Text still buffered must reach the file before descriptor 1 points back to the old output.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(capture);
  std::string text = readFile(pattern);
  std::remove(pattern.c_str());
  return text;
}

}  // namespace testsupport
