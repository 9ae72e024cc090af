// The line of current settings that the camera prints over its pictures.
#pragma once

#include <string>

#include "sim/edsdk/Properties.h"

namespace edsdk_sim {

std::string describeSettings(const PropertyStore& properties);

}  // namespace edsdk_sim
