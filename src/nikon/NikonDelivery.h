// The data callback through which the module delivers an acquired picture in pieces, and the
// record it fills.
#pragma once

#include <cstdint>

#include "maid/Maid.h"
#include "shared/SafeFile.h"

// One per acquire; the data callback's reference.
// Zeroed at start (std::calloc), released with releaseDeliveryRecord.
struct DeliveryRecord {
  std::uint8_t* buffer;     // fileto 0: the whole picture being assembled (std::malloc)
  std::uint32_t offset;     // bytes received so far
  std::uint32_t lines;      // not read
  std::uint32_t itemId;     // the item whose data is acquired
  std::uint32_t wholeSize;  // the size the picture began with
  SafeFile* file;           // fileto 1: the picture being written
  std::uint32_t failed;     // 1 once a piece was refused: nothing more arrives
};

// fileto 1: writes each piece into a temporary file that, after the last one, is flushed and
// named as the first free numbered file of the current directory. fileto 0: assembles the
// pieces and hands the picture to the window in deliveredPicture. Answers 0, -118 when no
// buffer can be had or a piece does not fit, -117 when the file cannot be created or written
// whole.
std::int32_t MAIDAPI dataproc(MaidRef reference, void* dataInfo, void* data);

// Releases a delivery record and whatever it still holds.
void releaseDeliveryRecord(DeliveryRecord* record);
