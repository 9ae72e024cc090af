// Whether JPEG data runs to its end-of-image marker.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fmx {

bool startsAsJpeg(const std::uint8_t* data, std::size_t size);

// Walks the marker segments and the entropy-coded data up to the end-of-image marker. The Qt
// decoder pads a cut-off JPEG and returns a partly grey picture; this tells such data apart so
// that it is refused like any other undecodable picture.
bool jpegReachesEnd(const std::uint8_t* data, std::size_t size);

}  // namespace fmx
