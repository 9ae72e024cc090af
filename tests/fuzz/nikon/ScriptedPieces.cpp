/*
 * Turns fuzz bytes into one data callback call: a description record and the bytes it announces.
 * The kind byte chooses between a file and a line record, each filled field by field, and the
 * record then gives the length of the bytes read last. Each value is taken in its own statement,
 * so the order of statements is the input format, and moving one changes what existing inputs
 * mean. Only whole sizes are bounded; a piece's position may contradict them.
 */
#include "fuzz/nikon/ScriptedPieces.h"

#include <cstdint>
#include <cstring>

#include "maid/Maid.h"

namespace fuzz {
namespace {

// Whole sizes the program allocates stay within 1 MiB (larger ones only make each run slow,
// as the sanitizer marks every byte of them); sizes past 32 bits, which it refuses before
// allocating anything, are kept.
constexpr std::uint64_t kLargestWhole = 1u << 20;

// Exactly 1 MiB stays, 1 MiB + 1 becomes 0, and 3 MiB becomes 3145728 % 1048577 = 1048574.
std::uint64_t boundedWhole(std::uint64_t whole) {
  return whole > kLargestWhole && whole <= UINT32_MAX ? whole % (kLargestWhole + 1) : whole;
}

template <typename Record>
void store(std::vector<std::uint8_t>& bytes, const Record& record) {
  bytes.resize(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
}

}  // namespace

ScriptedPiece readPiece(FuzzInput& input) {
  ScriptedPiece piece;
  const std::uint32_t kind = input.take<std::uint8_t>();
  piece.nullData = (input.take<std::uint8_t>() & 1) != 0;
  std::uint64_t length = 0;
  // The file bit decides alone: a kind that also has image bits set is still read as file data.
  if ((kind & dataKindFile) != 0) {
    MaidFileInfo info{};
    info.kind = kind;
    info.fileDataType = input.take<std::uint16_t>();
    info.totalLength = static_cast<std::uint32_t>(boundedWhole(input.take<std::uint32_t>()));
    info.start = input.take<std::uint32_t>();
    info.length = input.take<std::uint16_t>();
    info.diskFile = input.take<std::uint8_t>();
    info.removeObject = input.take<std::uint8_t>();
    length = info.length;
    piece.removeObject = info.removeObject != 0;
    store(piece.description, info);
  } else {
    MaidImageInfo info{};
    info.kind = kind;
    info.width = input.take<std::uint16_t>();
    info.height = input.take<std::uint32_t>();
    info.colorSpace = input.take<std::uint8_t>();
    info.rectX = input.take<std::uint16_t>();
    info.rectY = input.take<std::uint16_t>();
    info.rectWidth = input.take<std::uint16_t>();
    // At most 16 rows of at most 65535 bytes keep a piece at 1048560 bytes, just under 1 MiB.
    info.rectHeight = input.take<std::uint8_t>() % 17;
    info.rowBytes = input.take<std::uint16_t>();
    // Bounds row bytes times height by lowering the height: 1000 × 2000 becomes 951423, so the
    // height becomes 951. Zero row bytes would divide by zero.
    if (info.rowBytes != 0) {
      info.height = static_cast<std::uint32_t>(
          boundedWhole(static_cast<std::uint64_t>(info.rowBytes) * info.height) / info.rowBytes);
    }
    info.planes = 1;
    info.bitsPerPlane[0] = 8;
    info.removeObject = input.take<std::uint8_t>();
    length = static_cast<std::uint64_t>(info.rowBytes) * info.rectHeight;
    piece.removeObject = info.removeObject != 0;
    store(piece.description, info);
  }
  piece.bytes.resize(static_cast<std::size_t>(length));
  input.takeBytes(piece.bytes.data(), piece.bytes.size());
  return piece;
}

}  // namespace fuzz
