// Finding the item a release or a movie recording left on the camera: the first id the source
// lists among its children that the caller takes, asked for again while none is listed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "nikon/MaidTree.h"

namespace nikon {

// The capture lists the ids on the debug output, the movie stop on standard output (and says
// so when the list turns out empty).
enum class ItemListing { forCapture, forMovie };

// False when the source cannot list its children, or no item that `takes` appears within
// NikonWaitLimits::itemWaitMs.
bool waitForNewItem(RefObj* source, ItemListing listing, const std::function<bool(std::uint32_t)>& takes,
                    std::uint32_t& itemId);

// A release or a recording begins: what the source lists now is not its own (ShotItems). The
// listing is silent on every channel.
void beginShotItems(RefObj* source);

}  // namespace nikon
