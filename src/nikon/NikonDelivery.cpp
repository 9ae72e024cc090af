// The data callback: pieces of an acquired picture written where they belong into a file that
// takes its numbered name when the last piece is on the disk, or assembled in memory for the
// window.
#include "nikon/NikonDelivery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "nikon/NikonFileNames.h"
#include "nikon/NikonState.h"
#include "shared/DiagnosticText.h"
#include "shared/TransferState.h"

namespace {

// What one call of the data callback describes.
struct Piece {
  std::uint32_t kind = 0;
  bool fileData = false;
  std::uint32_t fileDataType = 0;
  std::uint64_t wholeSize = 0;
  std::uint64_t start = 0;  // where in the whole it says it belongs; 0 says nothing
  std::uint64_t length = 0;
  bool removeObject = false;
};

Piece describePiece(const void* dataInfo) {
  Piece piece;
  std::memcpy(&piece.kind, dataInfo, sizeof piece.kind);
  piece.fileData = (piece.kind & dataKindFile) != 0;
  if (piece.fileData) {
    MaidFileInfo info;
    std::memcpy(&info, dataInfo, sizeof info);
    piece.fileDataType = info.fileDataType;
    piece.wholeSize = info.totalLength;
    piece.start = info.start;
    piece.length = info.length;
    piece.removeObject = info.removeObject != 0;
  } else {
    MaidImageInfo info;
    std::memcpy(&info, dataInfo, sizeof info);
    piece.wholeSize = static_cast<std::uint64_t>(info.rowBytes) * info.height;
    piece.start = static_cast<std::uint64_t>(info.rowBytes) * info.rectY;
    piece.length = static_cast<std::uint64_t>(info.rowBytes) * info.rectHeight;
    piece.removeObject = info.removeObject != 0;
  }
  return piece;
}

const char* prefixFor(std::uint32_t kind) {
  if ((kind & dataKindImage) != 0) return "Image";
  if ((kind & dataKindThumbnail) != 0) return "Thumb";
  return "Unknown";
}

const char* extensionFor(std::uint32_t fileDataType) {
  switch (fileDataType) {
    case fileTypeJpeg: return ".jpg";
    case fileTypeTiff: return ".tif";
    case fileTypeNef: return ".nef";
    case fileTypeNdf: return ".ndf";
    default: return ".dat";
  }
}

// Each piece goes into the picture's temporary file at its own offset; the last one gives the
// file its numbered name.
std::int32_t writeToFile(DeliveryRecord* record, const Piece& piece, const void* data) {
  if (record->file == nullptr) {
    record->file = std::make_unique<SafeFile>();
    if (!record->file->begin()) return resultFileCreateFailed;
  }
  if (!record->file->writeAt(piece.start, data, static_cast<std::size_t>(piece.length))) return resultFileCreateFailed;
  if (record->offset + piece.length < piece.wholeSize) return resultNoError;

  // Line data is raw: no file type of its own.
  const char* extension = piece.fileData ? extensionFor(piece.fileDataType) : ".raw";
  std::string name;
  if (!record->file->finish(piece.wholeSize, nikon::pictureNames(prefixFor(piece.kind), extension), name)) {
    return resultFileCreateFailed;
  }
  record->file.reset();
  // A late picture is not the running shot's.
  if (piece.fileData && record->late == 0) {
    // Only two rows to show: further files of a shot are written but not listed.
    if (savedFileCount >= 0 && savedFileCount < static_cast<std::int32_t>(std::size(savedFileNames))) {
      copyText(savedFileNames[savedFileCount], name.c_str(), name.size() + 1);
    }
    ++savedFileCount;
  }
  return resultNoError;
}

// The window takes a picture's size as a signed 32-bit count.
constexpr std::uint64_t kLargestPictureInMemory = INT32_MAX;

// Assembles the picture in one buffer of its whole size, for the window.
std::int32_t copyToMemory(DeliveryRecord* record, const Piece& piece, const void* data) {
  // A delivery that has received nothing yet gets a buffer of its own whole size: an empty first
  // piece may be followed by one that announces another size.
  if (record->offset == 0) {
    std::free(record->buffer);
    record->buffer = piece.wholeSize <= kLargestPictureInMemory
                         ? static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(piece.wholeSize)))
                         : nullptr;
  }
  if (record->buffer == nullptr) {
    std::printf("There is not enough memory.");
    return resultOutOfMemory;
  }
  // An empty piece may come without data; memcpy must not see its null pointer.
  if (piece.length > 0) std::memcpy(record->buffer + piece.start, data, static_cast<std::size_t>(piece.length));
  return resultNoError;
}

// The picture the window was last handed; released when the next one replaces it.
std::uint8_t* pictureInMemory = nullptr;

void handToWindow(DeliveryRecord* record, const Piece& piece) {
  std::free(pictureInMemory);
  pictureInMemory = record->buffer;
  deliveredPicture = record->buffer;
  deliveredSize = static_cast<std::int32_t>(piece.wholeSize);
  record->buffer = nullptr;
}

// A refused piece ends the delivery; the capture learns it from the record.
std::int32_t refuse(DeliveryRecord* record, std::int32_t result) {
  record->failed = 1;
  record->offset = 0;
  record->pieces.reset();
  record->file.reset();
  std::free(record->buffer);
  record->buffer = nullptr;
  return result;
}

}  // namespace

std::int32_t MAIDAPI dataproc(MaidRef reference, void* dataInfo, void* data) {
  debugPrintf("dataproc entered transfered:%d fileto:%d\n", transfered, fileto);
  auto* record = static_cast<DeliveryRecord*>(reference);
  if (record->abandoned != 0) return resultOutOfMemory;
  Piece piece = describePiece(dataInfo);
  // Nothing to assemble, or more than a picture can be.
  if (piece.wholeSize == 0 || piece.wholeSize > UINT32_MAX) return refuse(record, resultOutOfMemory);

  // Nothing received yet: a picture begins.
  if (record->offset == 0) {
    record->wholeSize = static_cast<std::uint32_t>(piece.wholeSize);
    record->pieces = std::make_unique<DeliveryPieces>();
  }
  // A piece goes where the bytes received so far end, unless it says where it belongs: a module
  // may leave `start` (for line data the rectangle's top) at 0 for every piece, or set it and
  // hand the pieces over out of order. Which real modules do is not known.
  if (piece.start == 0) piece.start = record->offset;
  // A piece that would run past the picture (or past what it began as, should the module change
  // the size midway), or that covers bytes already received, is refused before anything is
  // written.
  const std::uint64_t end = piece.start + piece.length;
  if (end > piece.wholeSize || piece.wholeSize != record->wholeSize || (piece.length > 0 && data == nullptr) ||
      !record->pieces->arrive(piece.start, piece.length)) {
    return refuse(record, resultOutOfMemory);
  }
  const bool toFile = fileto == 1 || record->late != 0;
  const std::int32_t stored = toFile ? writeToFile(record, piece, data) : copyToMemory(record, piece, data);
  if (stored != resultNoError) return refuse(record, stored);
  record->offset += static_cast<std::uint32_t>(piece.length);

  if (record->offset >= piece.wholeSize) {
    if (!toFile) handToWindow(record, piece);
    record->offset = 0;
    record->pieces.reset();
    if (record->late == 0) transfered = 1;
    if (piece.removeObject && (piece.kind & dataKindImage) != 0) g_bFileRemoved = true;
  }
  debugPrintf("dataproc exiting transfered:%d fileto:%d\n", transfered, fileto);
  return resultNoError;
}

void abandonDelivery(DeliveryRecord* record) {
  refuse(record, resultOutOfMemory);
  record->abandoned = 1;
}

DeliveryRecord* newDeliveryRecord() { return new (std::nothrow) DeliveryRecord{}; }

void releaseDeliveryRecord(DeliveryRecord* record) {
  if (record == nullptr) return;
  std::free(record->buffer);
  delete record;
}
