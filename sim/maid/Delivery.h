// Delivering an item's data through the data callback: the file in pieces, optionally followed
// by a thumbnail file and by the picture as line data, paced at the transfer rate, with progress
// reports, until the last piece or the first refusal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "maid/Module.h"

namespace maid_sim {

class DeliveryWork final : public Work {
 public:
  DeliveryWork(Module& module, const OpenObject& dataObject);
  Step step(Module& module) override;

 private:
  struct Segment {
    std::uint32_t kind = 0;
    std::uint32_t fileDataType = 0;           // file data only
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    bool lines = false;                       // line data: RGB rows of width × height
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool isItemFile = false;
  };

  std::size_t pieceLength(const Segment& segment) const;
  std::int32_t deliverPiece(const OpenObject& object, const Segment& segment, std::size_t length);

  MaidObject* record_;
  std::shared_ptr<Item> item_;
  std::vector<Segment> segments_;
  std::size_t segment_ = 0;
  std::size_t offset_ = 0;          // within the segment
  std::uint64_t delivered_ = 0;     // over all segments
  std::uint64_t total_ = 0;
  std::uint64_t startMicros_;
  std::uint64_t bytesPerSecond_;
  std::uint32_t pieceSize_;
  std::uint32_t pieces_ = 0;
  bool removeObject_;
  bool failureArmed_;
  std::uint32_t failAfterPieces_;
  std::int32_t failResult_;
};

}  // namespace maid_sim
