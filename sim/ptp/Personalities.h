// The personalities a body can have; each is defined in its own files.
#pragma once

#include <memory>

#include "sim/ptp/Personality.h"

namespace ptpsim {

std::unique_ptr<Personality> makeNikonPersonality();
// Throws std::runtime_error while the Canon EOS personality is not built.
std::unique_ptr<Personality> makeCanonPersonality();

}  // namespace ptpsim
