// Windows path spellings turned into the host's: '\' separates folders as '/' does.
#pragma once

#include <string>

namespace win32 {
std::string hostPath(const char* windowsPath);
}
