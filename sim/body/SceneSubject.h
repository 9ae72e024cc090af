// The moving subject: a ringed target, sharp in focus and softened out of focus.
#pragma once

#include "sim/body/Raster.h"
#include "sim/body/SimBody.h"

namespace simbody {

enum class Focus { kSharp, kSoft };

PixelRect toPixels(const NormRect& rect, int width, int height);

// Draws the target filling the ellipse inside `where`. Soft, the rings run into each other and
// the target's edge fades into the scene a little beyond `where`, as through a lens out of focus.
void drawSubject(RgbImage& image, PixelRect where, Focus focus);

}  // namespace simbody
