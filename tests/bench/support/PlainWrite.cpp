/*
 * Writes a buffer to a file in pieces through one descriptor, stops at the first failed piece, and
 * still flushes and closes.
 */
#include "bench/support/PlainWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace bench {

bool writeAndFlush(const char* name, const char* data, std::size_t size, std::size_t piece, CopyFirst copy) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::vector<char> buffer(copy == CopyFirst::yes ? piece : 0);
  bool ok = true;
  for (std::size_t done = 0; ok && done < size;) {
    // `piece` must be above 0 for `done` to advance; 10 bytes in pieces of 4 go out as 4, 4 and 2.
    const std::size_t length = std::min(piece, size - done);
    const char* from = data + done;
    if (copy == CopyFirst::yes) {
      std::memcpy(buffer.data(), from, length);
      from = buffer.data();
    }
    // A short write counts as a failure and is not resumed.
    ok = ::write(fd, from, length) == static_cast<ssize_t>(length);
    done += length;
  }
  // The call stands left of && so that it runs after a failed write too; close() below likewise.
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

}  // namespace bench
