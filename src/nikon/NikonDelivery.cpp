// The data callback: pieces of an acquired picture assembled in order, then written to a
// numbered file or handed to the window in memory.
#include "nikon/NikonDelivery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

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
    piece.length = info.length;
    piece.removeObject = info.removeObject != 0;
  } else {
    MaidImageInfo info;
    std::memcpy(&info, dataInfo, sizeof info);
    piece.wholeSize = static_cast<std::uint64_t>(info.rowBytes) * info.height;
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

std::int32_t writeToFile(DeliveryRecord* record, const Piece& piece) {
  char name[30];
  // Line data is raw: no file type of its own.
  const char* extension = piece.fileData ? extensionFor(piece.fileDataType) : ".raw";
  if (!nikon::firstFreePictureName(name, prefixFor(piece.kind), extension)) return resultFileCreateFailed;
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return resultFileCreateFailed;
  if (piece.fileData) {
    // Only two rows to show: further files of a shot are written but not listed.
    if (savedFileCount >= 0 && savedFileCount < static_cast<std::int32_t>(std::size(savedFileNames))) {
      copyText(savedFileNames[savedFileCount], name, sizeof name);
    }
    ++savedFileCount;
  }
  std::fwrite(record->buffer, 1, static_cast<std::size_t>(piece.wholeSize), file);
  std::fclose(file);
  std::free(record->buffer);
  return resultNoError;
}

// The picture the window was last handed; released when the next one replaces it.
std::uint8_t* pictureInMemory = nullptr;

void handToWindow(DeliveryRecord* record, const Piece& piece) {
  std::free(pictureInMemory);
  pictureInMemory = record->buffer;
  deliveredPicture = record->buffer;
  deliveredSize = static_cast<std::int32_t>(piece.wholeSize);
}

}  // namespace

std::int32_t MAIDAPI dataproc(MaidRef reference, void* dataInfo, void* data) {
  debugPrintf("dataproc entered transfered:%d fileto:%d\n", transfered, fileto);
  auto* record = static_cast<DeliveryRecord*>(reference);
  const Piece piece = describePiece(dataInfo);
  // Nothing to assemble, or more than a picture can be.
  if (piece.wholeSize == 0 || piece.wholeSize > UINT32_MAX) return resultOutOfMemory;

  if (record->offset == 0 && record->buffer == nullptr) {
    record->buffer = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(piece.wholeSize)));
    record->capacity = record->buffer == nullptr ? 0 : static_cast<std::uint32_t>(piece.wholeSize);
  }
  if (record->buffer == nullptr) {
    std::printf("There is not enough memory.");
    return resultOutOfMemory;
  }
  // A piece that would run past the picture (or past the buffer, should the module change the
  // size midway) is refused before anything is copied.
  const std::uint64_t end = record->offset + piece.length;
  if (end > piece.wholeSize || end > record->capacity || (piece.length > 0 && data == nullptr)) {
    return resultOutOfMemory;
  }
  // An empty piece may come without data; memcpy must not see its null pointer.
  if (piece.length > 0) std::memcpy(record->buffer + record->offset, data, static_cast<std::size_t>(piece.length));
  record->offset = static_cast<std::uint32_t>(end);

  if (record->offset >= piece.wholeSize) {
    if (fileto == 1) {
      const std::int32_t written = writeToFile(record, piece);
      if (written != resultNoError) return written;
    } else {
      handToWindow(record, piece);
    }
    // Either way the buffer is no longer the record's.
    record->buffer = nullptr;
    record->offset = 0;
    record->capacity = 0;
    transfered = 1;
    if (piece.removeObject && (piece.kind & dataKindImage) != 0) g_bFileRemoved = true;
  }
  debugPrintf("dataproc exiting transfered:%d fileto:%d\n", transfered, fileto);
  return resultNoError;
}

void releaseDeliveryRecord(DeliveryRecord* record) {
  if (record == nullptr) return;
  std::free(record->buffer);
  std::free(record);
}
