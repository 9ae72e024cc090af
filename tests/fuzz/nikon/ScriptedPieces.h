// One call of the data callback as a camera may make it, read from a fuzz input: a file or line
// description and the piece's bytes.
//
// Input, front to back: kind (1 byte; 0x10 file data, 1 image, 8 thumbnail); options (1 byte:
// 1 the data pointer is null); for file data: file type (u16), total length (u32), start (u32),
// length (u16), disk file (1 byte), remove object (1 byte); for line data: width (u16), height
// (u32), colour space (1 byte), rectangle x, y, width (u16 each), rectangle height (1 byte,
// modulo 17), row bytes (u16), remove object (1 byte); then the piece's bytes. Whole sizes
// between 1 MiB and 4 GiB are taken modulo 1 MiB + 1.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz/common/FuzzInput.h"

namespace fuzz {

struct ScriptedPiece {
  std::vector<std::uint8_t> description;  // a MaidFileInfo or a MaidImageInfo
  std::vector<std::uint8_t> bytes;        // as many as the description says the piece holds
  bool nullData = false;
  bool removeObject = false;

  void* data() { return nullData ? nullptr : bytes.data(); }
};

ScriptedPiece readPiece(FuzzInput& input);

}  // namespace fuzz
