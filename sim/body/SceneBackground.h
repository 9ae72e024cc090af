// The still part of the scene: gradient sky, colour chart, hue and grey ramps.
#pragma once

#include "sim/body/SimBody.h"

namespace simbody {

// Fills `out` with the background at this size (both sides positive).
void buildBackground(int width, int height, RgbImage& out);

}  // namespace simbody
