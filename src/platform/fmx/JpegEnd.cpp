// Finding the end-of-image marker of JPEG data without decoding it.
#include "fmx/JpegEnd.h"

#include <cstring>

namespace fmx {

namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kTemporary = 0x01;

bool isRestart(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Position of the next 0xFF at or after `from`, or `size` when there is none.
std::size_t nextPrefix(const std::uint8_t* data, std::size_t size, std::size_t from) {
  if (from >= size) return size;
  const void* found = std::memchr(data + from, kMarkerPrefix, size - from);
  return found == nullptr ? size : static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data);
}

// Skips entropy-coded data: stuffed zero bytes and restart markers belong to it. Returns the
// position of the 0xFF that starts the next real marker, or `size`.
std::size_t skipScanData(const std::uint8_t* data, std::size_t size, std::size_t at) {
  for (;;) {
    at = nextPrefix(data, size, at);
    if (at + 1 >= size) return size;
    const std::uint8_t following = data[at + 1];
    if (following == 0x00 || isRestart(following)) {
      at += 2;
    } else if (following == kMarkerPrefix) {
      at += 1;  // fill byte before a marker
    } else {
      return at;
    }
  }
}

}  // namespace

bool startsAsJpeg(const std::uint8_t* data, std::size_t size) {
  return size >= 3 && data[0] == kMarkerPrefix && data[1] == kStartOfImage && data[2] == kMarkerPrefix;
}

bool jpegReachesEnd(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 2;
  for (;;) {
    at = nextPrefix(data, size, at);  // stray bytes between segments are skipped, as decoders do
    while (at < size && data[at] == kMarkerPrefix) ++at;
    if (at >= size) return false;
    const std::uint8_t marker = data[at++];
    if (marker == kEndOfImage) return true;
    if (marker == kTemporary || isRestart(marker)) continue;
    if (at + 2 > size) return false;
    const std::size_t length = (std::size_t{data[at]} << 8) | data[at + 1];
    if (length < 2 || at + length > size) return false;
    at += length;
    if (marker == kStartOfScan) at = skipScanData(data, size, at);
  }
}

}  // namespace fmx
