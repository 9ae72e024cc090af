// Piecewise delivery of an acquired data object.
#include "maid/Delivery.h"

#include <algorithm>
#include <limits>

namespace maid_sim {
namespace {

constexpr std::uint32_t kBytesPerPixel = 3;

std::uint32_t clamp32(std::uint64_t value) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

DeliveryWork::DeliveryWork(Module& module, const OpenObject& dataObject)
    : record_(dataObject.record),
      item_(dataObject.item),
      startMicros_(module.now()),
      bytesPerSecond_(module.settings.timing.bytesPerSecond),
      pieceSize_(std::max<std::uint32_t>(module.settings.pieceSize, 1)),
      removeObject_(dataObject.id == dataKindImage && module.faults.removeObject),
      failureArmed_(module.faults.deliveryFailureArmed),
      failAfterPieces_(module.faults.deliveryFailAfterPieces),
      failResult_(module.faults.deliveryFailResult) {
  module.faults.deliveryFailureArmed = false;
  const Faults& faults = module.faults;
  auto thumbnail = [&] {
    return Segment{dataKindFile | dataKindThumbnail, fileTypeJpeg,
                   std::make_shared<const std::vector<std::uint8_t>>(module.pictures.thumbnail(item_->scene))};
  };
  if (dataObject.id == dataKindThumbnail) {
    segments_.push_back(thumbnail());
  } else {
    Segment file{faults.fileKind != 0 ? faults.fileKind : (dataKindFile | dataKindImage), item_->fileDataType,
                 std::shared_ptr<const std::vector<std::uint8_t>>(item_, &item_->file)};
    file.isItemFile = true;
    segments_.push_back(std::move(file));
    if (faults.thumbnailDelivery) segments_.push_back(thumbnail());
    if (faults.lineDataDelivery && item_->width > 0 && item_->height > 0) {
      const simbody::RgbImage image = module.pictures.render(item_->scene, {item_->width, item_->height});
      Segment lines{dataKindImage, 0, std::make_shared<const std::vector<std::uint8_t>>(image.pixels)};
      lines.lines = true;
      lines.width = static_cast<std::uint32_t>(image.width);
      lines.height = static_cast<std::uint32_t>(image.height);
      segments_.push_back(std::move(lines));
    }
  }
  for (const Segment& segment : segments_) total_ += segment.bytes->size();
}

std::size_t DeliveryWork::pieceLength(const Segment& segment) const {
  const std::size_t remaining = segment.bytes->size() - offset_;
  if (!segment.lines) return std::min<std::size_t>(pieceSize_, remaining);
  // Whole rows, at least one per piece.
  const std::size_t rowBytes = static_cast<std::size_t>(segment.width) * kBytesPerPixel;
  const std::size_t rows = std::max<std::size_t>(1, pieceSize_ / rowBytes);
  return std::min(rows * rowBytes, remaining);
}

std::int32_t DeliveryWork::deliverPiece(const OpenObject& object, const Segment& segment, std::size_t length) {
  auto* bytes = const_cast<std::uint8_t*>(segment.bytes->data() + offset_);
  const auto proc = reinterpret_cast<MaidDataProc>(object.data.proc);
  if (!segment.lines) {
    MaidFileInfo info{segment.kind, segment.fileDataType, clamp32(segment.bytes->size()), clamp32(offset_),
                      clamp32(length), 0, removeObject_ ? 1 : 0};
    return proc(object.data.refCon, &info, bytes);
  }
  const std::uint32_t rowBytes = segment.width * kBytesPerPixel;
  MaidImageInfo info{};
  info.kind = segment.kind;
  info.width = segment.width;
  info.height = segment.height;
  info.rectY = clamp32(offset_ / rowBytes);
  info.rectWidth = segment.width;
  info.rectHeight = clamp32(length / rowBytes);
  info.rowBytes = rowBytes;
  info.bitsPerPlane[0] = info.bitsPerPlane[1] = info.bitsPerPlane[2] = 8;
  info.planes = 1;
  info.removeObject = removeObject_ ? 1 : 0;
  return proc(object.data.refCon, &info, bytes);
}

Work::Step DeliveryWork::step(Module& module) {
  while (segment_ < segments_.size()) {
    const OpenObject* object = module.tree.find(record_);
    if (object == nullptr) return {true, resultObjectClosed, std::nullopt};
    if (object->data.proc == nullptr) return {true, resultNotInitialized, std::nullopt};
    if (failureArmed_ && pieces_ == failAfterPieces_) return {true, failResult_, std::nullopt};

    const Segment& segment = segments_[segment_];
    const std::size_t length = pieceLength(segment);
    if (bytesPerSecond_ > 0) {
      const std::uint64_t due = startMicros_ + (delivered_ + length) * 1'000'000 / bytesPerSecond_;
      if (module.now() < due) return {false, resultNoError, due};
    }
    const std::int32_t answer = deliverPiece(*object, segment, length);
    offset_ += length;
    delivered_ += length;
    ++pieces_;
    // The callback may have closed the object.
    object = module.tree.find(record_);
    if (object == nullptr) return {true, resultObjectClosed, std::nullopt};
    if (object->progress.proc != nullptr) {
      reinterpret_cast<MaidProgressProc>(object->progress.proc)(commandStart, capAcquire, object->progress.refCon,
                                                                clamp32(delivered_), clamp32(total_));
    }
    if (answer != resultNoError) return {true, answer, std::nullopt};
    if (offset_ == segment.bytes->size()) {
      if (segment.isItemFile) module.records.lastDelivered = segment.bytes;
      ++segment_;
      offset_ = 0;
    }
  }
  // Delivered with removal: the camera lets go of the item; open records of it stay valid.
  if (removeObject_) module.items.remove(item_->id);
  return {true, resultNoError, std::nullopt};
}

}  // namespace maid_sim
