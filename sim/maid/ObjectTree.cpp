// Bookkeeping of open object records.
#include "sim/maid/ObjectTree.h"

#include <algorithm>

#include "sim/maid/MaidSim.h"

namespace maid_sim {

// Compares addresses without reading the record, so a pointer that was never opened, or is already
// closed, just yields null.
OpenObject* ObjectTree::find(const MaidObject* record) {
  if (record == nullptr) return nullptr;
  for (auto& object : objects_) {
    if (object->record == record) return object.get();
  }
  return nullptr;
}

OpenObject* ObjectTree::find(std::uint32_t type, std::uint32_t id) {
  for (auto& object : objects_) {
    if (object->type == type && (id == MAIDSIM_ANY || object->id == id)) return object.get();
  }
  return nullptr;
}

OpenObject* ObjectTree::findChild(const MaidObject* parent, std::uint32_t id) {
  for (auto& object : objects_) {
    if (object->parent == parent && object->id == id) return object.get();
  }
  return nullptr;
}

OpenObject& ObjectTree::add(OpenObject object) {
  // Each object has its own allocation, so references and pointers handed out stay valid while the
  // vector grows; close or clear ends them.
  objects_.push_back(std::make_unique<OpenObject>(std::move(object)));
  return *objects_.back();
}

void ObjectTree::close(const MaidObject* record) {
  std::vector<const MaidObject*> doomed{record};
  // Children were opened after their parents, so one pass in order collects every descendant.
  for (const auto& object : objects_) {
    // With a source, its item and the item's data object opened in that order, closing the source
    // adds the item, and the item's record then matches the data object's parent.
    if (std::find(doomed.begin(), doomed.end(), object->parent) != doomed.end()) doomed.push_back(object->record);
  }
  // Erasing waits until the collection is complete, because the pass above still reads each parent
  // link. Pointers to the removed objects dangle from here on.
  std::erase_if(objects_, [&](const std::unique_ptr<OpenObject>& object) {
    return std::find(doomed.begin(), doomed.end(), object->record) != doomed.end();
  });
}

std::uint32_t ObjectTree::count(std::uint32_t type) const {
  return static_cast<std::uint32_t>(std::count_if(objects_.begin(), objects_.end(), [&](const auto& object) {
    return type == MAIDSIM_ANY || object->type == type;
  }));
}

}  // namespace maid_sim
