// Finding the item a release or a movie recording left on the camera: the first id the source
// lists among its children that was not delivered before, asked for again while none is listed.
#pragma once

#include <cstdint>
#include <vector>

#include "nikon/MaidTree.h"

namespace nikon {

// The capture lists the ids on the debug output, the movie stop on standard output (and says
// so when the list turns out empty).
enum class ItemListing { forCapture, forMovie };

// False when the source cannot list its children, or no item outside `delivered` appears within
// NikonWaitLimits::itemWaitMs.
bool waitForNewItem(RefObj* source, ItemListing listing, const std::vector<std::uint32_t>& delivered,
                    std::uint32_t& itemId);

}  // namespace nikon
