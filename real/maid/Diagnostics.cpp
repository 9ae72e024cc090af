/*
 * Writes one prefixed line per call to standard error, with the arguments formatted as printf
 * does.
 */
#include "Diagnostics.h"

#include <cstdarg>
#include <cstdio>

namespace vnikon {

void diagnose(const char* format, ...) {
  std::fputs("VendraskoNikon: ", stderr);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
}

}  // namespace vnikon
