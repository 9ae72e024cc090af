// Draws the subject that moves through the scene. The target is round, so its look depends only
// on the distance from its centre: one radial profile, blurred along the radius when out of
// focus, is looked up per pixel. That costs the same sharp or soft, at any frame size.
#include "sim/body/SceneSubject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace simbody {
namespace {

constexpr int kRings = 9;
constexpr Rgb kRingLight{236, 128, 32};
constexpr Rgb kRingDark{22, 20, 34};
constexpr Rgb kCentre{250, 250, 245};

// Out of focus, three box blurs of this half-width (in target radii) along the radius, so the
// softening reaches kBlurPasses * kBlurHalfWidth beyond every edge.
constexpr double kBlurHalfWidth = 0.08;
constexpr int kBlurPasses = 3;

// Premultiplied colour and coverage at one distance from the centre.
struct Sample {
  double r = 0, g = 0, b = 0, alpha = 0;
};

Rgb ringColour(double distance) {
  const int ring = static_cast<int>(distance * kRings);
  return ring == 0 ? kCentre : (ring % 2 == 0 ? kRingLight : kRingDark);
}

// One box blur along the radius. The profile is mirrored at the centre and empty past its end.
void blurProfile(std::vector<Sample>& profile, int halfWidth) {
  const int length = static_cast<int>(profile.size());
  auto at = [&](int i) -> Sample {
    if (i < 0) i = -i - 1;
    return i < length ? profile[static_cast<std::size_t>(i)] : Sample{};
  };
  std::vector<Sample> blurred(profile.size());
  Sample sum;
  auto add = [&](const Sample& s, double sign) {
    sum.r += sign * s.r, sum.g += sign * s.g, sum.b += sign * s.b, sum.alpha += sign * s.alpha;
  };
  for (int i = -halfWidth; i <= halfWidth; ++i) add(at(i), 1);
  const double count = 2 * halfWidth + 1;
  for (int i = 0; i < length; ++i) {
    blurred[static_cast<std::size_t>(i)] = {sum.r / count, sum.g / count, sum.b / count, sum.alpha / count};
    add(at(i + halfWidth + 1), 1);
    add(at(i - halfWidth), -1);
  }
  profile = std::move(blurred);
}

// The target's look from the centre (0) outwards, `perUnit` samples per target radius.
std::vector<Sample> radialProfile(Focus focus, int perUnit) {
  const double reach = focus == Focus::kSoft ? 1.0 + kBlurPasses * kBlurHalfWidth : 1.0;
  std::vector<Sample> profile(static_cast<std::size_t>(std::ceil(reach * perUnit)) + 1);
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const double distance = (static_cast<double>(i) + 0.5) / perUnit;
    if (distance > 1.0) break;
    const Rgb colour = ringColour(distance);
    profile[i] = {double(colour.r), double(colour.g), double(colour.b), 1.0};
  }
  if (focus == Focus::kSoft) {
    const int halfWidth = std::max(1, static_cast<int>(std::lround(kBlurHalfWidth * perUnit)));
    for (int pass = 0; pass < kBlurPasses; ++pass) blurProfile(profile, halfWidth);
  }
  return profile;
}

std::uint8_t over(double premultiplied, double alpha, std::uint8_t below) {
  return static_cast<std::uint8_t>(std::min(255.0, premultiplied + below * (1.0 - alpha) + 0.5));
}

}  // namespace

PixelRect toPixels(const NormRect& rect, int width, int height) {
  return {static_cast<int>(std::lround(rect.x * width)), static_cast<int>(std::lround(rect.y * height)),
          static_cast<int>(std::lround((rect.x + rect.width) * width)),
          static_cast<int>(std::lround((rect.y + rect.height) * height))};
}

void drawSubject(RgbImage& image, PixelRect where, Focus focus) {
  if (where.empty()) return;
  const double centreX = (where.left + where.right) / 2.0;
  const double centreY = (where.top + where.bottom) / 2.0;
  const double radiusX = (where.right - where.left) / 2.0;
  const double radiusY = (where.bottom - where.top) / 2.0;
  // Four samples per pixel along the longer radius keep the ring edges crisp when sharp.
  const int perUnit = 4 * static_cast<int>(std::ceil(std::max(radiusX, radiusY)));
  const std::vector<Sample> profile = radialProfile(focus, perUnit);
  const double reach = static_cast<double>(profile.size() - 1) / perUnit;

  const PixelRect visible = clipped({static_cast<int>(std::floor(centreX - radiusX * reach)),
                                     static_cast<int>(std::floor(centreY - radiusY * reach)),
                                     static_cast<int>(std::ceil(centreX + radiusX * reach)),
                                     static_cast<int>(std::ceil(centreY + radiusY * reach))},
                                    image.width, image.height);
  for (int y = visible.top; y < visible.bottom; ++y) {
    const double v = (y + 0.5 - centreY) / radiusY;
    std::uint8_t* p = pixelAt(image, visible.left, y);
    for (int x = visible.left; x < visible.right; ++x, p += 3) {
      const double u = (x + 0.5 - centreX) / radiusX;
      const auto index = static_cast<std::size_t>(std::sqrt(u * u + v * v) * perUnit);
      if (index >= profile.size()) continue;
      const Sample& s = profile[index];
      if (s.alpha <= 0) continue;
      p[0] = over(s.r, s.alpha, p[0]);
      p[1] = over(s.g, s.alpha, p[1]);
      p[2] = over(s.b, s.alpha, p[2]);
    }
  }
}

}  // namespace simbody
