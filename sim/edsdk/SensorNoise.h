// Sensor noise on a still picture: real pictures are never clean, which is also what makes their
// JPEG files as large as a camera's. Stronger at higher ISO speeds.
#pragma once

#include <cstdint>

#include "sim/body/SimBody.h"

namespace edsdk_sim {

// Noise amplitude (in 8-bit levels) for an ISO speed; 0 stands for Auto.
int noiseAmplitudeForIso(int isoSpeed);

// Adds noise of +-`amplitude` levels to every sample; the same seed gives the same noise.
void addSensorNoise(simbody::RgbImage& image, int amplitude, std::uint64_t seed);

}  // namespace edsdk_sim
