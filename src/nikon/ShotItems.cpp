// The bookkeeping of the camera's items across shots and recordings.
#include "nikon/ShotItems.h"

#include <algorithm>

namespace nikon {

namespace {

bool contains(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void ShotItems::begin(const std::vector<std::uint32_t>& listed) {
  // Owed pictures the camera no longer lists are gone.
  std::erase_if(late_, [&](std::uint32_t id) {
    if (contains(listed, id)) return false;
    --owed_;
    return true;
  });
  // The camera lists its items in the order it made them, so an earlier shot's come first. Real
  // modules' order is not known.
  for (const std::uint32_t id : listed) {
    if (static_cast<std::int32_t>(late_.size()) >= owed_) break;
    if (!contains(passedOver_, id) && !contains(late_, id)) late_.push_back(id);
  }
  passedOver_.clear();
  for (const std::uint32_t id : listed) {
    if (!contains(late_, id)) passedOver_.push_back(id);
  }
  tookLateThisShot_ = false;
}

void ShotItems::beginUnlisted() { tookLateThisShot_ = false; }

bool ShotItems::isOwn(std::uint32_t id) const { return !contains(passedOver_, id) && !contains(late_, id); }

bool ShotItems::isLate(std::uint32_t id) const {
  if (contains(late_, id)) return true;
  // One not listed at the begin: owed pictures come before the shot's own.
  return isOwn(id) && owed_ > static_cast<std::int32_t>(late_.size());
}

void ShotItems::takenAsOwn(std::uint32_t id) {
  if (!contains(passedOver_, id)) passedOver_.push_back(id);
}

void ShotItems::takenAsLate(std::uint32_t id) {
  std::erase(late_, id);
  owed_ = std::max(owed_ - 1, 0);
  tookLateThisShot_ = true;
  takenAsOwn(id);
}

void ShotItems::removed(std::uint32_t id) {
  std::erase(passedOver_, id);
  if (contains(late_, id)) {
    std::erase(late_, id);
    --owed_;
  }
}

void ShotItems::gaveUp(std::int32_t missing) {
  if (tookLateThisShot_) {
    owed_ = static_cast<std::int32_t>(late_.size());
  } else {
    owed_ += std::max(missing, 0);
  }
  tookLateThisShot_ = false;
}

void ShotItems::reset() { *this = ShotItems{}; }

ShotItems& shotItems() {
  static ShotItems items;
  return items;
}

}  // namespace nikon
