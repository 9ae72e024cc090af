// JPEG decoding straight into a bitmap's 32-bit picture with libjpeg-turbo.
#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace fmx {

enum class JpegQuality {
  accurate,  // pictures the user looks at
  fast,      // live view frames: on screen for a thirtieth of a second, where speed matters more
};

// The width and height the header declares, read without decoding; nothing when libjpeg-turbo
// cannot read the header.
std::optional<QSize> jpegDeclaredSize(const std::uint8_t* data, std::size_t size);

// The picture at full size, or, for a picture shown in a `shownIn` area (stretched over it or
// fitted into it), reduced by the largest of 1/2, 1/4 and 1/8 that still leaves
// it at least that wide and that high. An empty `shownIn` means full size. Nothing when the
// decoder cannot read the data (then another decoder may still try).
std::optional<QImage> decodeJpeg(const std::uint8_t* data, std::size_t size, QSize shownIn = QSize(),
                                 JpegQuality quality = JpegQuality::accurate);

}  // namespace fmx
