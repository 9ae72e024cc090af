// The camera's item memory.
#include "sim/maid/Card.h"

#include <algorithm>

namespace maid_sim {

// Stores the items on the camera and, separately, the last few made, so a picture can still be
// looked up after its removal. Both lists share the same Item objects.
std::shared_ptr<Item> Card::add(Item item) {
  // Counts on in reuse mode too, so ids given after reuse is switched off stay above those already
  // used.
  item.id = nextId_++;
  if (reuseIds_) {
    // Takes the lowest free id: with 0x1001 and 0x1003 on the card, the new item gets 0x1002.
    item.id = kFirstItemId;
    while (find(item.id) != nullptr) ++item.id;
  }
  items_.push_back(std::make_shared<Item>(std::move(item)));
  // A long run would otherwise keep every picture it ever took.
  if (made_.size() == kMadeKept) made_.erase(made_.begin());
  made_.push_back(items_.back());
  return items_.back();
}

namespace {

std::shared_ptr<Item> findIn(const std::vector<std::shared_ptr<Item>>& items, std::uint32_t id) {
  for (const auto& item : items) {
    if (item->id == id) return item;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Item> Card::find(std::uint32_t id) const { return findIn(items_, id); }

std::shared_ptr<Item> Card::findMade(std::uint32_t id) const { return findIn(made_, id); }

bool Card::remove(std::uint32_t id) {
  // Leaves made_ alone, so findMade() still finds the item.
  return std::erase_if(items_, [id](const std::shared_ptr<Item>& item) { return item->id == id; }) > 0;
}

std::vector<std::uint32_t> Card::ids() const {
  std::vector<std::uint32_t> result;
  for (const auto& item : items_) result.push_back(item->id);
  return result;
}

// Also switches id reuse off; the next file number is 1.
void Card::clear() {
  items_.clear();
  made_.clear();
  nextId_ = kFirstItemId;
  reuseIds_ = false;
  fileNumber_ = 0;
}

}  // namespace maid_sim
