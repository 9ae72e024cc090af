// The overlay a camera body burns into its frames: model, settings line, frame counter.
#pragma once

#include "sim/body/SimBody.h"

namespace simbody {

void drawOverlay(RgbImage& image, const SceneState& state);

}  // namespace simbody
