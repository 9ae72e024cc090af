#include "canon/LateFiles.h"

#include <algorithm>

namespace canon {
namespace {

std::int32_t owed = 0;
bool tookDuringThisWait = false;

}  // namespace

void shotStarted() { tookDuringThisWait = false; }

void shotGaveUp(std::int32_t missing) { owed = tookDuringThisWait ? 0 : std::max(missing, 0); }

bool takeLateFile() {
  if (owed <= 0) return false;
  --owed;
  tookDuringThisWait = true;
  return true;
}

void forgetLateFiles() {
  owed = 0;
  tookDuringThisWait = false;
}

}  // namespace canon
