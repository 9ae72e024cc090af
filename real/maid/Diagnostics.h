// The module's own words for what went wrong, on standard error (the program's debug output goes
// there too; the module has no channel into the program's).
#pragma once

namespace vnikon {

void diagnose(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vnikon
