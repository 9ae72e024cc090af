// The camera's storage: one item per picture file or movie, until it is delivered with
// removal or removed by command.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/body/SimBody.h"

namespace maid_sim {

struct Item {
  std::uint32_t id = 0;
  bool movie = false;
  std::uint32_t dataTypes = 0;     // MaidDataKind bits: which data objects it has
  std::string name;                // as the camera names the file
  std::uint32_t fileDataType = 0;  // MaidFileDataType of `file`
  // The picture or movie file; shared, so that a test's fixed picture is not copied per shot.
  std::shared_ptr<const std::vector<std::uint8_t>> file = std::make_shared<const std::vector<std::uint8_t>>();
  simbody::SceneState scene;       // what the picture shows, for its thumbnail and line data
  int width = 0;
  int height = 0;
  std::uint32_t moviePiecesRead = 0;  // pieces handed out by capMovieData in this transfer
  std::uint32_t movieOffset = 0;      // where the next piece of this transfer starts
};

class Card {
 public:
  // Items get ids counting up from here, never reused within a run unless a test asks. Where
  // real modules start their ids, and whether they give a removed item's id to a new one, is
  // not known.
  static constexpr std::uint32_t kFirstItemId = 0x1001;
  // A new item gets the lowest id no item on the camera has.
  void setIdReuse(bool reuse) { reuseIds_ = reuse; }

  std::shared_ptr<Item> add(Item item);
  std::shared_ptr<Item> find(std::uint32_t id) const;
  bool remove(std::uint32_t id);
  std::vector<std::uint32_t> ids() const;
  // The last kMadeKept items made since the card was cleared, removed or not, oldest first.
  static constexpr std::size_t kMadeKept = 8;
  const std::vector<std::shared_ptr<Item>>& made() const { return made_; }
  std::shared_ptr<Item> findMade(std::uint32_t id) const;
  std::uint32_t nextFileNumber() { return ++fileNumber_; }
  void clear();

 private:
  std::vector<std::shared_ptr<Item>> items_;
  std::vector<std::shared_ptr<Item>> made_;
  std::uint32_t nextId_ = kFirstItemId;
  bool reuseIds_ = false;
  std::uint32_t fileNumber_ = 0;
};

}  // namespace maid_sim
