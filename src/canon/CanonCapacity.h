// What the program tells the camera about the PC's free space before pictures are sent.
#pragma once

#include "edsdk/EdsApi.h"

namespace canon {

// Room for any number of pictures in 4096-byte units; the camera resets its count.
inline constexpr EdsCapacity kHostCapacity = {0x7FFFFFFF, 4096, 1};

}  // namespace canon
