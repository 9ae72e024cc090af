// The moving subject: a ringed target, sharp in focus and softened out of focus.
#pragma once

#include "Raster.h"
#include "SimBody.h"

namespace simbody {

PixelRect toPixels(const NormRect& rect, int width, int height);

// Draws the target filling the ellipse inside `where`.
void drawSubject(RgbImage& image, PixelRect where);

// Blurs the region (clipped to the image) as a lens out of focus would, by repeated box blurs
// of the given radius in pixels.
void defocusRegion(RgbImage& image, PixelRect region, int radius);

}  // namespace simbody
