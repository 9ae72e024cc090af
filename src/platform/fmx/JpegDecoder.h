// JPEG decoding straight into a bitmap's 32-bit picture with libjpeg-turbo.
#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace fmx {

// The picture at full size, or, for a picture to be shown fitted into `fitArea` (keeping its
// proportions), reduced by the smallest of the decoder's own factors (n/8) that still gives at
// least as many pixels as it is shown with. An empty `fitArea` means full size. Nothing when the
// decoder cannot read the data (then another decoder may still try).
std::optional<QImage> decodeJpeg(const std::uint8_t* data, std::size_t size, QSize fitArea = QSize());

}  // namespace fmx
