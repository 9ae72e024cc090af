/*
 * Counts the files still owed by a shot that gave up and collects the names of those arriving
 * during the current wait.
 */
#include "canon/LateFiles.h"

#include <algorithm>

namespace canon {
namespace {

std::int32_t owed = 0;
bool tookDuringThisWait = false;
std::vector<std::string> keptDuringThisWait;

}  // namespace

void shotStarted() {
  tookDuringThisWait = false;
  keptDuringThisWait.clear();
}

bool takeLateFile() {
  if (owed <= 0) return false;
  --owed;
  tookDuringThisWait = true;
  return true;
}

void noteLateFileKept(const std::string& savedName) { keptDuringThisWait.push_back(savedName); }

std::vector<std::string> shotGaveUp(std::int32_t missing) {
  // Replaces the old count instead of adding to it; a negative `missing` counts as 0.
  owed = tookDuringThisWait ? 0 : std::max(missing, 0);
  std::vector<std::string> own;
  own.swap(keptDuringThisWait);
  tookDuringThisWait = false;
  return own;
}

void forgetLateFiles() {
  owed = 0;
  shotStarted();
}

}  // namespace canon
