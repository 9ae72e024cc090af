/*
 * Installs do-nothing debug and sleep hooks and reopens stdin on /dev/null, where reads meet
 * end-of-file.
 */
#include "fuzz/common/Quiet.h"

#include <cstdio>

#include "win32/Win32.h"

namespace fuzz {

void quietBackEnd() {
  win32::setDebugSink([](const char*) {});
  win32::setSleepHook([](DWORD) {});
  if (std::freopen("/dev/null", "r", stdin) == nullptr) std::perror("standard input");
}

}  // namespace fuzz
