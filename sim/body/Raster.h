// Small drawing helpers on RgbImage shared by the scene's parts.
#pragma once

#include <algorithm>
#include <cstdint>

#include "sim/body/SimBody.h"

namespace simbody {

// Fills rectangles in an image of packed 8-bit RGB rows, clipping them to the image first.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// Half-open pixel rectangle.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

// A rectangle wholly outside collapses to an empty one: at width 100, left 120 and right 150 both
// become 100.
inline PixelRect clipped(PixelRect rect, int width, int height) {
  return {std::clamp(rect.left, 0, width), std::clamp(rect.top, 0, height),
          std::clamp(rect.right, 0, width), std::clamp(rect.bottom, 0, height)};
}

// Checks no bounds: x and y must lie inside the image before the pointer is written through, which
// fillRect() ensures by clipping.
inline std::uint8_t* pixelAt(RgbImage& image, int x, int y) {
  return image.pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3;
}

inline void fillRect(RgbImage& image, PixelRect rect, Rgb colour) {
  rect = clipped(rect, image.width, image.height);
  for (int y = rect.top; y < rect.bottom; ++y) {
    std::uint8_t* p = pixelAt(image, rect.left, y);
    for (int x = rect.left; x < rect.right; ++x, p += 3) {
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
    }
  }
}

}  // namespace simbody
