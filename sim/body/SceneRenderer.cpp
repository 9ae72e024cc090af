// Puts the scene together: background, subject at its place for the scene time, focus, overlay.
#include <cmath>
#include <numbers>

#include "sim/body/SceneBackground.h"
#include "sim/body/SceneOverlay.h"
#include "sim/body/SceneSubject.h"
#include "sim/body/SimBody.h"

namespace simbody {
namespace {

// Square on a 3:2 frame; the path keeps it inside the frame at any time.
constexpr double kSubjectWidth = 0.16;
constexpr double kSubjectHeight = 0.24;

// Slow enough to follow in live view, fast enough to move between two frames.
constexpr double kHorizontalPeriodSeconds = 8.0;
constexpr double kVerticalPeriodSeconds = 5.0;

}  // namespace

NormRect subjectRect(double seconds) {
  const double centreX = 0.5 + 0.28 * std::sin(2 * std::numbers::pi * seconds / kHorizontalPeriodSeconds);
  const double centreY = 0.45 + 0.18 * std::sin(2 * std::numbers::pi * seconds / kVerticalPeriodSeconds);
  return {centreX - kSubjectWidth / 2, centreY - kSubjectHeight / 2, kSubjectWidth, kSubjectHeight};
}

void SceneRenderer::render(const SceneState& state, int width, int height, RgbImage& out) {
  if (width <= 0 || height <= 0) {
    out.width = out.height = 0;
    out.pixels.clear();
    return;
  }
  if (background_.width != width || background_.height != height) buildBackground(width, height, background_);
  out.width = width;
  out.height = height;
  out.pixels.assign(background_.pixels.begin(), background_.pixels.end());

  const PixelRect subject = toPixels(subjectRect(state.seconds), width, height);
  drawSubject(out, subject, state.inFocus ? Focus::kSharp : Focus::kSoft);
  drawOverlay(out, state);
}

void renderScene(const SceneState& state, int width, int height, RgbImage& out) {
  SceneRenderer renderer;
  renderer.render(state, width, height, out);
}

}  // namespace simbody
