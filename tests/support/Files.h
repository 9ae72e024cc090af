// Reading and writing whole files, and what a directory holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// Names of the entries of `directory` (the current one by default), sorted.
std::vector<std::string> filesIn(const std::string& directory = ".");

// Runs `action` with standard output redirected and returns what it printed.
std::string captureStdout(const std::function<void()>& action);

}  // namespace testsupport
