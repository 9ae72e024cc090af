// Reading and writing whole files, and what a directory holds.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// Names of the entries of `directory` (the current one by default), sorted.
std::vector<std::string> filesIn(const std::string& directory = ".");

// The temporary files of transfers in progress in `directory`: each is "transfer.part" inside a
// hidden private folder ".vendrasko-*"; the paths returned start with `directory`, sorted.
std::vector<std::string> temporaryFilesIn(const std::string& directory = ".");

// Makes `name` a symbolic link to `target`; false where the system lets no test make one (Windows
// asks for a privilege that tests do not have).
bool makeLink(const std::string& target, const std::string& name);
// Why a test about links skipped.
inline constexpr char kNoLinks[] = "this system lets no test make a symbolic link";

// A stream that reads `text` as if typed at the console; closed with std::fclose.
std::FILE* typedInput(const std::string& text);
// The system's device that reads as empty and swallows what is written.
#if defined(_WIN32)
inline constexpr char kNullDevice[] = "NUL";
#else
inline constexpr char kNullDevice[] = "/dev/null";
#endif

// Runs `action` with standard output redirected and returns what it printed.
std::string captureStdout(const std::function<void()>& action);

}  // namespace testsupport
