// The data callback through which the module delivers an acquired picture in pieces, and the
// record it fills.
#pragma once

#include <cstdint>

#include "maid/Maid.h"

// One per acquire; the data callback's reference.
struct DeliveryRecord {
  std::uint8_t* buffer;    // the whole picture being assembled (std::malloc), none at start
  std::uint32_t offset;    // bytes received so far
  std::uint32_t lines;     // not read
  std::uint32_t itemId;    // the item whose data is acquired
  std::uint32_t capacity;  // bytes the buffer holds
};

// Assembles the pieces; when complete writes the picture to the first free numbered file in
// the current directory (fileto 1) or hands it to the window in deliveredPicture (fileto 0).
// Answers 0, -118 when no buffer can be had or a piece does not fit, -117 when no file can be
// created.
std::int32_t MAIDAPI dataproc(MaidRef reference, void* dataInfo, void* data);

// Releases a delivery record and whatever it still holds.
void releaseDeliveryRecord(DeliveryRecord* record);
