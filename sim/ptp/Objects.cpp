// Storages and objects.
#include "sim/ptp/Objects.h"

#include <algorithm>

#include "sim/ptp/Codes.h"
#include "sim/ptp/Wire.h"

namespace ptpsim {

// Keeps the storages and a flat table of objects by handle, lists and sizes them, and encodes the
// object and storage datasets. Folders and files enter through addFile, which gives them the next
// handle, while put keeps the handle its caller chose, as memory pictures need. The folder tree
// exists only in the parent handles, which remove follows downwards. The store takes no lock of
// its own.
bool StoredObject::folder() const { return format == fmt::Association; }

void ObjectStore::addStorage(Storage storage) { storages_.push_back(std::move(storage)); }

bool ObjectStore::hasStorage(std::uint32_t id) const {
  return std::any_of(storages_.begin(), storages_.end(), [id](const Storage& s) { return s.id == id; });
}

std::uint32_t ObjectStore::addFolder(std::uint32_t storageId, std::uint32_t parent, const std::string& name) {
  StoredObject folder;
  folder.storageId = storageId;
  folder.format = fmt::Association;
  folder.parent = parent;
  folder.name = name;
  return addFile(std::move(folder));
}

std::uint32_t ObjectStore::addFile(StoredObject object) {
  object.handle = nextHandle_++;
  const std::uint32_t handle = object.handle;
  put(std::move(object));
  return handle;
}

void ObjectStore::put(StoredObject object) {
  object.sequence = nextSequence_++;
  // Copied before the move below empties the object. The history holds files only and keeps them
  // after remove or clear.
  if (!object.folder()) history_.push_back(object);
  // A handle already in use is overwritten, so a new memory picture replaces one that was not
  // fetched.
  objects_[object.handle] = std::move(object);
}

std::vector<StoredObject> ObjectStore::all() const {
  std::vector<StoredObject> result;
  for (const auto& [handle, object] : objects_) result.push_back(object);
  return result;
}

// The pointer leads into the store and must not be used after the object is removed.
const StoredObject* ObjectStore::find(std::uint32_t handle) const {
  auto it = objects_.find(handle);
  return it == objects_.end() ? nullptr : &it->second;
}

// Removes the object and everything below it, and returns the handles with the given one first; an
// unknown handle gives an empty list. Children are collected before the erase, so the table does
// not change while it is walked.
std::vector<std::uint32_t> ObjectStore::remove(std::uint32_t handle) {
  std::vector<std::uint32_t> removed;
  if (!find(handle)) return removed;
  std::vector<std::uint32_t> pending{handle};
  while (!pending.empty()) {
    const std::uint32_t current = pending.back();
    pending.pop_back();
    for (const auto& [childHandle, child] : objects_) {
      // An object that names itself as parent would otherwise be queued again and reported twice.
      if (child.parent == current && childHandle != current) pending.push_back(childHandle);
    }
    objects_.erase(current);
    removed.push_back(current);
  }
  return removed;
}

// Storages, history and the handle counter stay, so later files do not reuse old handles.
void ObjectStore::clear() { objects_.clear(); }

std::vector<std::uint32_t> ObjectStore::handles(std::uint32_t storageId, std::uint16_t format,
                                                std::uint32_t parent) const {
  std::vector<std::uint32_t> result;
  for (const auto& [handle, object] : objects_) {
    if (object.storageId == 0) continue;  // the body's memory is on no storage
    if (storageId != kAllStorages && object.storageId != storageId) continue;
    if (format != 0 && object.format != format) continue;
    // kRootParent asks for top-level objects only, 0 for objects at any depth, and another value
    // for the direct children of that folder. Asking for DCIM's children gives the folder inside
    // it but not that folder's pictures.
    if (parent == kRootParent && object.parent != 0) continue;
    if (parent != kRootParent && parent != 0 && object.parent != parent) continue;
    result.push_back(handle);
  }
  return result;
}

std::optional<std::uint32_t> ObjectStore::folderNamed(std::uint32_t storageId, std::uint32_t parent,
                                                      const std::string& name) const {
  for (const auto& [handle, object] : objects_) {
    // Here parent 0 does mean the top level, unlike in handles.
    if (object.folder() && object.storageId == storageId && object.parent == parent && object.name == name) {
      return handle;
    }
  }
  return std::nullopt;
}

std::uint64_t ObjectStore::bytesUsed(std::uint32_t storageId) const {
  std::uint64_t used = 0;
  for (const auto& [handle, object] : objects_) {
    if (object.storageId == storageId) used += object.size();
  }
  return used;
}

std::vector<std::uint8_t> ObjectStore::encodeObjectInfo(const StoredObject& object) const {
  DataWriter writer;
  writer.u32(object.storageId);
  writer.u16(object.format);
  writer.u16(0);  // protection: none
  const std::uint64_t size = object.size();
  // The field has 32 bits, so a 5 GiB movie is reported as 0xFFFFFFFF.
  writer.u32(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size));
  writer.u16(0);  // thumb format: none offered
  writer.u32(0);
  writer.u32(0);
  writer.u32(0);
  writer.u32(object.width);
  writer.u32(object.height);
  writer.u32(object.width ? 24 : 0);
  writer.u32(object.parent);
  writer.u16(object.folder() ? 0x0001 : 0);  // generic folder
  writer.u32(0);
  writer.u32(0);
  writer.string(object.name);
  writer.string(object.captureDate);
  writer.string(object.captureDate);
  writer.string("");
  return writer.take();
}

std::optional<std::vector<std::uint8_t>> ObjectStore::encodeStorageInfo(std::uint32_t storageId) const {
  auto it = std::find_if(storages_.begin(), storages_.end(), [storageId](const Storage& s) { return s.id == storageId; });
  if (it == storages_.end()) return std::nullopt;
  const std::uint64_t used = bytesUsed(storageId);
  // Files may add up to more than the capacity; the unsigned difference would then wrap to a huge
  // free space.
  const std::uint64_t free = it->capacity > used ? it->capacity - used : 0;
  DataWriter writer;
  writer.u16(0x0004);  // removable RAM (a memory card)
  writer.u16(0x0002);  // generic hierarchical
  writer.u16(0x0000);  // read and write
  writer.u64(it->capacity);
  writer.u64(free);
  // Estimates the pictures that still fit at 8 MiB each: 32 GiB free gives 4096.
  writer.u32(static_cast<std::uint32_t>(std::min<std::uint64_t>(free / (8 * 1024 * 1024), 0xFFFFFFFFu)));
  writer.string(it->description);
  writer.string(it->volumeLabel);
  return writer.take();
}

}  // namespace ptpsim
