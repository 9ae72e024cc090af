// How large a picture the window decodes: the size comes from bytes a camera supplies, so it is
// checked against the header before any memory is taken for the pixels.
#pragma once

#include <QSize>
#include <cstdint>

namespace fmx {

enum class PictureUse { picture, liveViewFrame };

constexpr std::int64_t kMaxDecodedPixels = 100'000'000;
constexpr int kMaxFrameSide = 4096;

inline bool withinDecodeBound(QSize declared, PictureUse use) {
  if (std::int64_t{declared.width()} * declared.height() > kMaxDecodedPixels) return false;
  return use == PictureUse::picture || (declared.width() <= kMaxFrameSide && declared.height() <= kMaxFrameSide);
}

}  // namespace fmx
