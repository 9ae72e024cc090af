// The simulated cameras a test lets the program find, with their made-up model names.
#pragma once

#include "sim/edsdk/EdsSim.h"

namespace testsupport {

constexpr const char* kCanonModel = "Kestrel R6";
constexpr const char* kNikonModel = "Corvid 7100";

// The simulated Canon library without delays, its pictures 1/`imageScale` of full size.
void useFastCanonLibrary(int imageScale);
// Attaches `count` Canon cameras, each named kCanonModel; false when the library refuses.
bool attachCanonCameras(int count);

}  // namespace testsupport
