// Draws the scene's background once per size; every frame starts from a copy of it.
#include "sim/body/SceneBackground.h"

#include <array>

#include "sim/body/Raster.h"

namespace simbody {
namespace {

// A 6 x 4 chart of natural, chromatic and grey patches.
constexpr std::array<Rgb, 24> kChartPatches = {{
    {115, 82, 68},   {194, 150, 130}, {98, 122, 157}, {87, 108, 67},   {133, 128, 177}, {103, 189, 170},
    {214, 126, 44},  {80, 91, 166},   {193, 90, 99},  {94, 60, 108},   {157, 188, 64},  {224, 163, 46},
    {56, 61, 150},   {70, 148, 73},   {175, 54, 60},  {231, 199, 31},  {187, 86, 149},  {8, 133, 161},
    {243, 243, 242}, {200, 200, 200}, {160, 160, 160}, {122, 122, 121}, {85, 85, 85},   {52, 52, 52},
}};
constexpr int kChartColumns = 6;
constexpr int kChartRows = 4;

// The product is formed in long long, so a large side times its numerator cannot overflow int; the
// division then drops the fraction. A height of 360 at 14/100 gives 50.
int scaled(int length, int numerator, int denominator) {
  return static_cast<int>(static_cast<long long>(length) * numerator / denominator);
}

// Gives `from` at step 0 and reaches `to` only when step equals steps, which must not be zero. The
// sky passes the image height as steps, so its last row stops just short: at height 360, red in
// row 359 is 38 + 144 * 359 / 360 = 181, not 182.
std::uint8_t mix(int from, int to, int step, int steps) {
  return static_cast<std::uint8_t>(from + (to - from) * step / steps);
}

// Fully saturated hue, position 0..span-1 around the colour wheel, integer only.
Rgb hue(int position, int span) {
  const int sector = position * 6 / span;
  // What is left of position * 6 after whole sectors is below span, so rise stays within 0..254
  // and fits a byte. For position 160 of 640, sector is 1 and rise is 320 * 255 / 640 = 127,
  // giving {128, 255, 0}.
  const int rise = (position * 6 - sector * span) * 255 / span;
  const auto up = static_cast<std::uint8_t>(rise);
  const auto down = static_cast<std::uint8_t>(255 - rise);
  switch (sector) {
    case 0: return {255, up, 0};
    case 1: return {down, 255, 0};
    case 2: return {0, 255, up};
    case 3: return {0, down, 255};
    case 4: return {up, 0, 255};
    // Sector 5, the last one while position stays below span.
    default: return {255, 0, down};
  }
}

void drawSky(RgbImage& image) {
  for (int y = 0; y < image.height; ++y) {
    const Rgb colour{mix(38, 182, y, image.height), mix(62, 196, y, image.height), mix(112, 214, y, image.height)};
    fillRect(image, {0, y, image.width, y + 1}, colour);
  }
}

void drawChart(RgbImage& image) {
  const PixelRect area{scaled(image.width, 5, 100), scaled(image.height, 14, 100), scaled(image.width, 52, 100),
                       scaled(image.height, 62, 100)};
  fillRect(image, area, {24, 24, 24});
  // At least one pixel, so narrow charts still ask for a dark border between patches. At 640 x 360
  // the area runs from 32 to 332 across, and the gap is 300 / 60 = 5.
  const int gap = std::max(1, (area.right - area.left) / 60);
  for (int row = 0; row < kChartRows; ++row) {
    for (int column = 0; column < kChartColumns; ++column) {
      // Each edge is computed from the whole area instead of by adding up a rounded cell width, so
      // rounding errors do not pile up towards the right and bottom. Neighbours share an edge and
      // both step back from it, leaving two gaps between patches.
      const PixelRect cell{area.left + scaled(area.right - area.left, column, kChartColumns) + gap,
                           area.top + scaled(area.bottom - area.top, row, kChartRows) + gap,
                           area.left + scaled(area.right - area.left, column + 1, kChartColumns) - gap,
                           area.top + scaled(area.bottom - area.top, row + 1, kChartRows) - gap};
      fillRect(image, cell, kChartPatches[static_cast<std::size_t>(row * kChartColumns + column)]);
    }
  }
}

// Copies row `source` over the rows below it up to `end` (exclusive).
void repeatRow(RgbImage& image, int source, int end) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  for (int y = source + 1; y < end; ++y) std::copy_n(pixelAt(image, 0, source), rowBytes, pixelAt(image, 0, y));
}

void drawRamps(RgbImage& image) {
  const int hueTop = scaled(image.height, 70, 100);
  const int greyTop = scaled(image.height, 79, 100);
  const int greyBottom = scaled(image.height, 87, 100);
  // Past this check both bands have at least one row, so the rows written below lie inside the
  // image. A height of 360 gives 252, 284 and 313.
  if (greyTop <= hueTop || greyBottom <= greyTop) return;  // too small to show them
  for (int x = 0; x < image.width; ++x) {
    const Rgb colour = hue(x, image.width);
    std::uint8_t* p = pixelAt(image, x, hueTop);
    p[0] = colour.r, p[1] = colour.g, p[2] = colour.b;
    // Dividing by width - 1 lets the last column reach full white; the lower limit of 1 avoids a
    // division by zero in an image one pixel wide.
    const std::uint8_t grey = mix(0, 255, x, std::max(1, image.width - 1));
    p = pixelAt(image, x, greyTop);
    p[0] = p[1] = p[2] = grey;
  }
  // Only the top row of each band was computed above; it must be complete before it is copied
  // down.
  repeatRow(image, hueTop, greyTop);
  repeatRow(image, greyTop, greyBottom);
}

}  // namespace

void buildBackground(int width, int height, RgbImage& out) {
  out.width = width;
  out.height = height;
  // The drawing functions write into existing pixels, so the buffer gets its full size first. The
  // sky covers every row and therefore has to be drawn before the chart and ramps.
  out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
  drawSky(out);
  drawChart(out);
  drawRamps(out);
}

}  // namespace simbody
