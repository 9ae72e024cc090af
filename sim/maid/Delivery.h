// Delivering an item's data through the data callback: the file in pieces, optionally followed
// by a thumbnail file and by the picture as line data, a few pieces per poll and paced at the
// transfer rate, with progress reports, until the last piece or the first refusal. Pieces come
// front to back saying nothing of where they belong, or each saying so, in order or not.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/maid/Module.h"

namespace maid_sim {

class DeliveryWork final : public Work {
 public:
  DeliveryWork(Module& module, const OpenObject& dataObject);
  Step step(Module& module) override;
  // The pieces say the item leaves the camera once delivered.
  bool removesItem() const { return removeObject_; }

 private:
  struct Segment {
    std::uint32_t kind = 0;
    std::uint32_t fileDataType = 0;           // file data only
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    bool lines = false;                       // line data: RGB rows of width × height
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool isItemFile = false;
    std::size_t undelivered = 0;              // bytes still to come
  };
  struct Piece {
    std::size_t segment;
    std::size_t offset;
    std::size_t length;
  };

  // Cuts every segment into pieces, in the order they will come.
  void planPieces(bool swapNeighbours);
  std::size_t pieceLength(const Segment& segment, std::size_t offset) const;
  std::int32_t deliverPiece(const OpenObject& object, const Segment& segment, const Piece& piece);

  MaidObject* record_;
  std::shared_ptr<Item> item_;
  std::vector<Segment> segments_;
  std::vector<Piece> pieces_;
  std::size_t next_ = 0;            // the next piece to deliver
  std::uint64_t delivered_ = 0;     // over all segments
  std::uint64_t total_ = 0;
  std::uint64_t startMicros_;
  std::uint64_t bytesPerSecond_;
  std::uint32_t pieceSize_;
  std::uint32_t piecesPerPoll_;
  bool placed_;  // each piece says where it belongs; else `start` and the rectangle top stay 0
  bool removeObject_;
  bool failureArmed_;
  std::uint32_t failAfterPieces_;
  std::int32_t failResult_;
  bool stallArmed_;
  std::uint32_t stallAfterPieces_;
};

}  // namespace maid_sim
