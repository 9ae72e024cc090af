// The object records the program has opened, as the module knows them. A record is recognised
// only by its address; its contents are the caller's and are written once, on open.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "maid/Maid.h"
#include "sim/maid/Card.h"

namespace maid_sim {

struct OpenObject {
  MaidObject* record = nullptr;
  std::uint32_t type = 0;  // MaidObjectType
  std::uint32_t id = 0;
  MaidObject* parent = nullptr;
  std::shared_ptr<Item> item;  // items and their data objects
  MaidCallback progress{};
  MaidCallback event{};
  MaidCallback data{};
  MaidCallback userRequest{};
};

class ObjectTree {
 public:
  OpenObject* find(const MaidObject* record);
  // By kind and id; MAIDSIM_ANY as the id takes the first of the kind.
  OpenObject* find(std::uint32_t type, std::uint32_t id);
  OpenObject* findChild(const MaidObject* parent, std::uint32_t id);
  OpenObject& add(OpenObject object);
  // Removes the object and everything under it.
  void close(const MaidObject* record);
  void clear() { objects_.clear(); }
  std::uint32_t count(std::uint32_t type) const;

 private:
  std::vector<std::unique_ptr<OpenObject>> objects_;
};

}  // namespace maid_sim
