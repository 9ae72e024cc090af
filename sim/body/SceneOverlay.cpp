// Prints the overlay texts in the built-in font on darkened bands, so they stay readable on
// any part of the scene.
#include "sim/body/SceneOverlay.h"

#include <algorithm>
#include <string>

#include "sim/body/BitmapFont.h"
#include "sim/body/Raster.h"

namespace simbody {
namespace {

constexpr Rgb kTextColour{255, 255, 255};
constexpr int kAdvance = kGlyphWidth + 1;  // one empty column between glyphs
constexpr int kMargin = 2;                 // in font pixels, around the text and from the edges

int textWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * kAdvance * scale; }

// Font pixels are squares of `scale` image pixels.
struct TextLine {
  const std::string& text;
  int left;
  int top;
  int scale;

  PixelRect band() const {
    return {left - kMargin * scale, top - kMargin * scale, left + textWidth(text, scale) + (kMargin - 1) * scale,
            top + (kGlyphHeight + kMargin) * scale};
  }
};

void darken(RgbImage& image, PixelRect rect) {
  rect = clipped(rect, image.width, image.height);
  for (int y = rect.top; y < rect.bottom; ++y) {
    std::uint8_t* p = pixelAt(image, rect.left, y);
    for (int x = rect.left; x < rect.right; ++x, p += 3) {
      p[0] = static_cast<std::uint8_t>(p[0] / 4);
      p[1] = static_cast<std::uint8_t>(p[1] / 4);
      p[2] = static_cast<std::uint8_t>(p[2] / 4);
    }
  }
}

void print(RgbImage& image, const TextLine& line) {
  darken(image, line.band());
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    const auto& rows = glyphRows(line.text[i]);
    const int glyphLeft = line.left + static_cast<int>(i) * kAdvance * line.scale;
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        if ((rows[static_cast<std::size_t>(row)] >> (kGlyphWidth - 1 - column) & 1) == 0) continue;
        const int x = glyphLeft + column * line.scale;
        const int y = line.top + row * line.scale;
        fillRect(image, {x, y, x + line.scale, y + line.scale}, kTextColour);
      }
    }
  }
}

}  // namespace

void drawOverlay(RgbImage& image, const SceneState& state) {
  // About 25 lines of text fit the frame's height, whatever its size.
  const int scale = std::max(1, image.height / ((kGlyphHeight + 2 * kMargin) * 25));
  const int margin = kMargin * 2 * scale;
  const int lineHeight = kGlyphHeight * scale;
  const std::string counter = "Frame " + std::to_string(state.frameNumber);

  print(image, {state.model, margin, margin, scale});
  print(image, {counter, image.width - margin - textWidth(counter, scale), margin, scale});
  print(image, {state.settings, margin, image.height - margin - lineHeight, scale});
}

}  // namespace simbody
