// The data callback through which the module delivers an acquired picture in pieces, and the
// record it fills.
#pragma once

#include <cstdint>
#include <memory>

#include "maid/Maid.h"
#include "nikon/DeliveryPieces.h"
#include "shared/SafeFile.h"

// One per acquire; the data callback's reference. Made by newDeliveryRecord, released with
// releaseDeliveryRecord.
struct DeliveryRecord {
  std::uint8_t* buffer = nullptr;  // fileto 0: the whole picture being assembled (std::malloc)
  std::uint32_t offset = 0;        // bytes received so far
  std::uint32_t lines = 0;         // not read
  std::uint32_t itemId = 0;        // the item whose data is acquired
  std::uint32_t wholeSize = 0;     // the size the picture began with
  std::unique_ptr<SafeFile> file;  // fileto 1: the picture being written
  std::uint32_t failed = 0;        // 1 once a piece was refused: nothing more arrives
  std::unique_ptr<DeliveryPieces> pieces;  // where the picture's pieces arrived
  std::uint32_t abandoned = 0;     // 1 once the capture gave up on it: every further piece is refused
  std::uint32_t late = 0;          // 1: a picture owed to a shot that gave up: into a file of its own
};

// Each piece goes where the bytes received so far end, or, when it says so, where it belongs
// (file data: a start other than 0; line data: a first row other than 0), in whatever order the
// pieces come; the picture is complete when every byte has arrived. fileto 1: writes the pieces
// into a temporary file that, after the last one, is flushed and named as the first free
// numbered file of the current directory. fileto 0: assembles the pieces and hands the picture
// to the window in deliveredPicture. A late picture (owed to a shot that gave up) goes into a
// numbered file whatever fileto says, and is neither listed in savedFileNames, nor handed to the
// window, nor counted as transfered. Answers 0, -118 when no buffer can be had or a piece does
// not fit (or overlaps one that came before), -117 when the file cannot be created or written
// whole.
std::int32_t MAIDAPI dataproc(MaidRef reference, void* dataInfo, void* data);

// A record for a new delivery; none when memory runs out.
DeliveryRecord* newDeliveryRecord();
// Releases a delivery record and whatever it still holds.
void releaseDeliveryRecord(DeliveryRecord* record);
// The capture gives up on a delivery the module may still make into the record: what arrived is
// dropped (no file is left) and every further piece is refused; the record itself stays.
void abandonDelivery(DeliveryRecord* record);
