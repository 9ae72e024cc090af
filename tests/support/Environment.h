// Sets an environment variable of this process for the libraries it loads.
#pragma once

#include <cstdlib>

namespace testsupport {
inline void setEnvironment(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value);  // the C run time's copy, which the libraries' getenv reads
#else
  ::setenv(name, value, 1);
#endif
}
}  // namespace testsupport
