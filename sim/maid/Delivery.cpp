// Piecewise delivery of an acquired data object.
#include "sim/maid/Delivery.h"

#include <algorithm>
#include <limits>

#include "sim/maid/MaidSim.h"

namespace maid_sim {
namespace {

// One byte each for red, green and blue, matching the three 8-bit entries in deliverPiece.
constexpr std::uint32_t kBytesPerPixel = 3;

// Saturates where a plain cast would wrap: 4294967296 becomes 4294967295, not 0.
std::uint32_t clamp32(std::uint64_t value) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

// Copies every setting and fault it needs, so later control calls do not disturb a running
// delivery. It keeps the object's record, not the OpenObject, which may close between polls, and
// shares ownership of the item.
DeliveryWork::DeliveryWork(Module& module, const OpenObject& dataObject)
    : record_(dataObject.record),
      item_(dataObject.item),
      startMicros_(module.now()),
      bytesPerSecond_(module.settings.timing.bytesPerSecond),
      pieceSize_(std::max<std::uint32_t>(module.settings.pieceSize, 1)),
      piecesPerPoll_(module.settings.piecesPerPoll),
      placed_(module.settings.pieceOrder != maidsimPiecesInOrder),
      removeObject_(dataObject.id == dataKindImage && module.removesDelivered()),
      failureArmed_(module.faults.deliveryFailureArmed),
      failAfterPieces_(module.faults.deliveryFailAfterPieces),
      failResult_(module.faults.deliveryFailResult),
      stallArmed_(module.faults.deliveryStallArmed),
      stallAfterPieces_(module.faults.deliveryStallAfterPieces) {
  // Disarmed only after the initialisers above have copied the flags, so this delivery keeps them
  // and the next starts without.
  module.faults.deliveryFailureArmed = false;
  module.faults.deliveryStallArmed = false;
  const Faults& faults = module.faults;
  auto thumbnail = [&] {
    return Segment{dataKindFile | dataKindThumbnail, fileTypeJpeg,
                   std::make_shared<const std::vector<std::uint8_t>>(module.pictures.thumbnail(item_->scene))};
  };
  if (dataObject.id == dataKindThumbnail) {
    segments_.push_back(thumbnail());
  } else {
    Segment file{faults.fileKind != 0 ? faults.fileKind : (dataKindFile | dataKindImage), item_->fileDataType,
                 item_->file};
    // Lets step tell the item's own file from the extras when it records what was delivered.
    file.isItemFile = true;
    segments_.push_back(std::move(file));
    if (faults.thumbnailDelivery) segments_.push_back(thumbnail());
    // A width of 0 would give rows of 0 bytes, and pieceLength divides by the row size.
    if (faults.lineDataDelivery && item_->width > 0 && item_->height > 0) {
      const simbody::RgbImage image = module.pictures.render(item_->scene, {item_->width, item_->height});
      Segment lines{dataKindImage, 0, std::make_shared<const std::vector<std::uint8_t>>(image.pixels)};
      lines.lines = true;
      lines.width = static_cast<std::uint32_t>(image.width);
      lines.height = static_cast<std::uint32_t>(image.height);
      segments_.push_back(std::move(lines));
    }
  }
  // Totals are needed before the first piece goes out, because progress reports them from the
  // start.
  for (Segment& segment : segments_) {
    segment.undelivered = segment.bytes->size();
    total_ += segment.bytes->size();
  }
  planPieces(module.settings.pieceOrder == maidsimPiecesSwapped);
}

std::size_t DeliveryWork::pieceLength(const Segment& segment, std::size_t offset) const {
  const std::size_t remaining = segment.bytes->size() - offset;
  if (!segment.lines) return std::min<std::size_t>(pieceSize_, remaining);
  // Whole rows, at least one per piece.
  const std::size_t rowBytes = static_cast<std::size_t>(segment.width) * kBytesPerPixel;
  // At 100 pixels a row is 300 bytes: a piece size of 1000 gives 3 rows or 900 bytes, while 200
  // still gives one row of 300.
  const std::size_t rows = std::max<std::size_t>(1, pieceSize_ / rowBytes);
  return std::min(rows * rowBytes, remaining);
}

void DeliveryWork::planPieces(bool swapNeighbours) {
  for (std::size_t s = 0; s < segments_.size(); ++s) {
    const std::size_t first = pieces_.size();
    const std::size_t size = segments_[s].bytes->size();
    // An empty file still comes as one piece, which says how long it is.
    std::size_t offset = 0;
    // A file of 2500 bytes with a piece size of 1000 is cut into 1000, 1000 and 500.
    do {
      const std::size_t length = pieceLength(segments_[s], offset);
      pieces_.push_back({s, offset, length});
      offset += length;
    } while (offset < size);
    // The first piece stays first: a piece that says where it belongs also says it at offset 0,
    // which reads like a piece that says nothing. Whether a real module that places its pieces
    // ever sends the first one later is not known.
    if (swapNeighbours) {
      // Pieces 0 1 2 3 4 come as 0 2 1 4 3; with four pieces the last has no partner and stays.
      // Starting from `first` keeps swaps within one segment.
      for (std::size_t i = first + 1; i + 1 < pieces_.size(); i += 2) std::swap(pieces_[i], pieces_[i + 1]);
    }
  }
}

std::int32_t DeliveryWork::deliverPiece(const OpenObject& object, const Segment& segment, const Piece& piece) {
  // The callback gets a pointer straight into the shared bytes, without a copy; the cast is there
  // because its type takes a non-const pointer.
  auto* bytes = const_cast<std::uint8_t*>(segment.bytes->data() + piece.offset);
  const auto proc = reinterpret_cast<MaidDataProc>(object.data.proc);
  if (!segment.lines) {
    MaidFileInfo info{segment.kind, segment.fileDataType, clamp32(segment.bytes->size()),
                      placed_ ? clamp32(piece.offset) : 0, clamp32(piece.length), 0, removeObject_ ? 1 : 0};
    return proc(object.data.refCon, &info, bytes);
  }
  const std::uint32_t rowBytes = segment.width * kBytesPerPixel;
  MaidImageInfo info{};
  info.kind = segment.kind;
  info.width = segment.width;
  info.height = segment.height;
  // Pieces hold whole rows, so the division is exact: offset 900 with 300-byte rows is row 3.
  info.rectY = placed_ ? clamp32(piece.offset / rowBytes) : 0;
  info.rectWidth = segment.width;
  info.rectHeight = clamp32(piece.length / rowBytes);
  info.rowBytes = rowBytes;
  info.bitsPerPlane[0] = info.bitsPerPlane[1] = info.bitsPerPlane[2] = 8;
  info.planes = 1;
  info.removeObject = removeObject_ ? 1 : 0;
  return proc(object.data.refCon, &info, bytes);
}

Work::Step DeliveryWork::step(Module& module) {
  for (std::uint32_t thisPoll = 0; next_ < pieces_.size(); ++thisPoll) {
    // Reached only while pieces remain, so a poll that sends the last piece right at its limit
    // also completes the acquire.
    if (piecesPerPoll_ > 0 && thisPoll == piecesPerPoll_) return {false, resultNoError, std::nullopt};
    // Looked up again for each piece, because a pointer from before a callback or an earlier poll
    // may be stale.
    const OpenObject* object = module.tree.find(record_);
    if (object == nullptr) return {true, resultObjectClosed, std::nullopt};
    if (object->data.proc == nullptr) return {true, resultNotInitialized, std::nullopt};
    // The count runs over all segments. If it is not below the number of pieces, the loop ends
    // first and the acquire succeeds.
    if (failureArmed_ && next_ == failAfterPieces_) return {true, failResult_, std::nullopt};
    // Nothing more comes, and the acquire never ends.
    if (stallArmed_ && next_ == stallAfterPieces_) return {false, resultNoError, std::nullopt, true};

    const Piece piece = pieces_[next_];
    Segment& segment = segments_[piece.segment];
    if (bytesPerSecond_ > 0) {
      // A piece is due once all bytes up to its end could have arrived: 1,048,576 bytes at
      // 20,000,000 per second are due after 52,428 µs. Measuring from the start lets late polls
      // catch up.
      const std::uint64_t due = startMicros_ + (delivered_ + piece.length) * 1'000'000 / bytesPerSecond_;
      if (module.now() < due) return {false, resultNoError, due};
    }
    const std::int32_t answer = deliverPiece(*object, segment, piece);
    ++next_;
    delivered_ += piece.length;
    segment.undelivered -= piece.length;
    // The callback may have closed the object.
    object = module.tree.find(record_);
    if (object == nullptr) return {true, resultObjectClosed, std::nullopt};
    // Progress counts bytes over every segment of the acquire. What real modules report (bytes or
    // another unit, per file or per acquire) is not known.
    if (object->progress.proc != nullptr) {
      reinterpret_cast<MaidProgressProc>(object->progress.proc)(commandStart, capAcquire, object->progress.refCon,
                                                                clamp32(delivered_), clamp32(total_));
    }
    // A refusal ends the acquire with the callback's own result, after the refused piece was
    // counted in the progress.
    if (answer != resultNoError) return {true, answer, std::nullopt};
    // Counting bytes and not positions makes this work for swapped pieces too. A refused last
    // piece never gets here.
    if (segment.undelivered == 0 && segment.isItemFile) module.records.lastDelivered = segment.bytes;
  }
  return {true, resultNoError, std::nullopt};
}

}  // namespace maid_sim
