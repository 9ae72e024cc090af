// Finding the item a release or a movie recording left on the camera: the first id the source
// lists among its children, asked for again while none is listed.
#pragma once

#include <cstdint>

#include "nikon/MaidTree.h"

namespace nikon {

// The capture lists the ids on the debug output, the movie stop on standard output (and says
// so when the list turns out empty).
enum class ItemListing { forCapture, forMovie };

// False when the source cannot list its children, or no item appears within
// NikonWaitLimits::itemWaitMs.
bool waitForFirstItem(RefObj* source, ItemListing listing, std::uint32_t& itemId);

}  // namespace nikon
