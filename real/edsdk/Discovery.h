// Finding the Canon bodies: the port named in VENDRASKO_CANON_PORT (a body on the network, or
// the simulated one in tests), else the Canon cameras libgphoto2 detects on USB.
#pragma once

#include <vector>

#include "common/GphotoBodies.h"

namespace realeds {

using vendrasko::real::BodyAddress;
using vendrasko::real::kNetworkModel;

std::vector<BodyAddress> findBodies();

}  // namespace realeds
