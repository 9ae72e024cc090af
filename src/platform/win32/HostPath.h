// Windows path spellings turned into the host's. The program writes '\' as its separator; on
// the host a '\' may also be part of a name (a folder "a\b" is legal on Linux).
#pragma once

#include <string>

namespace win32 {
// Every '\' separates folders as '/' does, except inside the current directory's own path at the
// start of an absolute path: that part is spelled by the host (GetCurrentDirectoryA hands it out
// as it is), so its '\' belong to its folders' names.
std::string hostPath(const char* windowsPath);
}
