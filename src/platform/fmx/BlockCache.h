// Memory for pictures and streams, kept for reuse: a released block is handed out again for the
// next request it fits, so that a picture of the same size each frame does not fault fresh pages
// in each time (slow on virtual machines). UI thread and any other thread alike.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

namespace fmx {

// A block of at least `size` bytes, 64-byte aligned; null when memory runs out.
std::uint8_t* takeBlock(std::size_t size);
// Hands a block from takeBlock back; null is allowed.
void giveBlock(std::uint8_t* block);

// An uninitialised 32-bit picture whose pixels live in a cached block; null on failure.
QImage cachedImage(int width, int height, QImage::Format format);

}  // namespace fmx
