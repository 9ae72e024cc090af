// The reference table.
#include "sim/edsdk/Objects.h"

#include <algorithm>

namespace edsdk_sim {
namespace {

std::uintptr_t key(EdsBaseRef ref) { return reinterpret_cast<std::uintptr_t>(ref); }

}  // namespace

EdsBaseRef ObjectTable::add(Object object) {
  const std::uintptr_t handle = next_;
  // clear() does not reset this counter, so handles from before a clear stay unknown afterwards.
  next_ += 2;
  entries_.emplace(handle, Entry{1, std::move(object)});
  return reinterpret_cast<EdsBaseRef>(handle);
}

// The pointer stays valid while other objects are added, as the map does not move its elements,
// but not after the entry is erased.
Object* ObjectTable::find(EdsBaseRef ref) {
  const auto found = entries_.find(key(ref));
  return found == entries_.end() ? nullptr : &found->second.object;
}

EdsBaseRef ObjectTable::retainCamera(int camera) {
  // The table is keyed by handle, so finding a camera takes a scan over the entries.
  for (auto& [handle, entry] : entries_) {
    const auto* cameraObject = std::get_if<CameraObject>(&entry.object);
    if (cameraObject != nullptr && cameraObject->camera == camera) {
      ++entry.count;
      return reinterpret_cast<EdsBaseRef>(handle);
    }
  }
  return add(CameraObject{camera});
}

bool ObjectTable::release(EdsBaseRef ref) {
  const auto found = entries_.find(key(ref));
  if (found == entries_.end()) return false;
  // The object is destroyed with its entry; releasing the same handle again then returns false.
  if (--found->second.count == 0) entries_.erase(found);
  return true;
}

int ObjectTable::streamCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) {
    return std::holds_alternative<StreamObject>(entry.second.object);
  }));
}

}  // namespace edsdk_sim
