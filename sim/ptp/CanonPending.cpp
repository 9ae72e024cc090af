// The Canon EOS personality is not part of this build yet.
#include <stdexcept>

#include "sim/ptp/Personalities.h"

namespace ptpsim {

std::unique_ptr<Personality> makeCanonPersonality() {
  throw std::runtime_error("the Canon EOS body is not built yet");
}

}  // namespace ptpsim
