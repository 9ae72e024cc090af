// Draws the subject that moves through the scene and softens it when the lens is out of focus.
#include "SceneSubject.h"

#include <cmath>
#include <vector>

namespace simbody {
namespace {

constexpr int kRings = 9;
constexpr Rgb kRingLight{236, 128, 32};
constexpr Rgb kRingDark{22, 20, 34};
constexpr Rgb kCentre{250, 250, 245};
constexpr int kBlurPasses = 3;

// One box blur of `count` samples `stride` bytes apart, per colour channel, with the window
// shrinking at both ends so that the edges keep their colour.
void boxBlurLine(std::uint8_t* first, int count, std::size_t stride, int radius, std::vector<std::uint32_t>& sums) {
  sums.assign(static_cast<std::size_t>(count + 1) * 3, 0);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* p = first + static_cast<std::size_t>(i) * stride;
    for (int c = 0; c < 3; ++c) sums[static_cast<std::size_t>(i + 1) * 3 + c] = sums[static_cast<std::size_t>(i) * 3 + c] + p[c];
  }
  for (int i = 0; i < count; ++i) {
    const int from = std::max(0, i - radius);
    const int to = std::min(count, i + radius + 1);
    std::uint8_t* p = first + static_cast<std::size_t>(i) * stride;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t total = sums[static_cast<std::size_t>(to) * 3 + c] - sums[static_cast<std::size_t>(from) * 3 + c];
      p[c] = static_cast<std::uint8_t>(total / static_cast<std::uint32_t>(to - from));
    }
  }
}

}  // namespace

PixelRect toPixels(const NormRect& rect, int width, int height) {
  return {static_cast<int>(std::lround(rect.x * width)), static_cast<int>(std::lround(rect.y * height)),
          static_cast<int>(std::lround((rect.x + rect.width) * width)),
          static_cast<int>(std::lround((rect.y + rect.height) * height))};
}

void drawSubject(RgbImage& image, PixelRect where) {
  if (where.empty()) return;
  const double centreX = (where.left + where.right) / 2.0;
  const double centreY = (where.top + where.bottom) / 2.0;
  const double radiusX = (where.right - where.left) / 2.0;
  const double radiusY = (where.bottom - where.top) / 2.0;
  const PixelRect visible = clipped(where, image.width, image.height);
  for (int y = visible.top; y < visible.bottom; ++y) {
    const double v = (y + 0.5 - centreY) / radiusY;
    std::uint8_t* p = pixelAt(image, visible.left, y);
    for (int x = visible.left; x < visible.right; ++x, p += 3) {
      const double u = (x + 0.5 - centreX) / radiusX;
      const double distance = std::sqrt(u * u + v * v);
      if (distance > 1.0) continue;
      const int ring = static_cast<int>(distance * kRings);
      const Rgb colour = ring == 0 ? kCentre : (ring % 2 == 0 ? kRingLight : kRingDark);
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
    }
  }
}

void defocusRegion(RgbImage& image, PixelRect region, int radius) {
  region = clipped(region, image.width, image.height);
  if (region.empty() || radius <= 0) return;
  const int regionWidth = region.right - region.left;
  const int regionHeight = region.bottom - region.top;
  const std::size_t rowStride = static_cast<std::size_t>(image.width) * 3;
  std::vector<std::uint32_t> sums;
  for (int pass = 0; pass < kBlurPasses; ++pass) {
    for (int y = region.top; y < region.bottom; ++y) boxBlurLine(pixelAt(image, region.left, y), regionWidth, 3, radius, sums);
    for (int x = region.left; x < region.right; ++x) boxBlurLine(pixelAt(image, x, region.top), regionHeight, rowStride, radius, sums);
  }
}

}  // namespace simbody
