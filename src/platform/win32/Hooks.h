// The test and toolkit hooks that the Windows functions consult before doing their own work:
// the same on POSIX and on Windows, where they wrap the system's functions.
#pragma once

#include "win32/Win32.h"

namespace win32::hooks {

// True when a test's sink took the text (under the sink's lock, so texts never interleave).
bool debugSinkTook(LPCSTR text);

// True when the test hook or the toolkit's waiter took the pause.
bool sleepTaken(DWORD milliseconds);

// Takes up to `wanted` bytes off the full-disk limit; returns how many may be stored.
std::uint64_t reserveWriteBytes(std::uint64_t wanted);

// Tells the test's file-call hook, when one is set.
void tellFileCall(FileCall call, const char* hostPath);

}  // namespace win32::hooks
