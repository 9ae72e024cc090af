// The personalities a body can have; each is defined in its own files.
#pragma once

#include <memory>

#include "sim/ptp/Personality.h"

namespace ptpsim {

std::unique_ptr<Personality> makeNikonPersonality();
std::unique_ptr<Personality> makeCanonPersonality();

}  // namespace ptpsim
