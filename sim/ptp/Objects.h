// What the body stores: its storages (the card, and the body's memory for pictures not yet on
// a card) and the objects in them (folders and files) under handles that are never reused.
// Encodes the storage and object data sets and answers the handle queries.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ptpsim {

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct StoredObject {
  std::uint32_t handle = 0;
  std::uint32_t storageId = 0;   // 0: in the body's memory, on no storage
  std::uint16_t format = 0;
  std::uint32_t parent = 0;      // 0: at the storage's root
  std::string name;
  Bytes bytes;                   // empty for folders
  std::uint32_t width = 0, height = 0;
  std::string captureDate;       // "YYYYMMDDThhmmss"
  std::uint64_t sequence = 0;    // order of arrival in the store
  bool folder() const;
  std::uint64_t size() const { return bytes ? bytes->size() : 0; }
};

struct Storage {
  std::uint32_t id = 0;
  std::string description;
  std::string volumeLabel;
  std::uint64_t capacity = 0;
};

class ObjectStore {
 public:
  void addStorage(Storage storage);
  const std::vector<Storage>& storages() const { return storages_; }
  bool hasStorage(std::uint32_t id) const;

  std::uint32_t addFolder(std::uint32_t storageId, std::uint32_t parent, const std::string& name);
  std::uint32_t addFile(StoredObject object);  // handle assigned here
  // An object under a handle of the caller's choosing (a body's fixed memory handle); replaces
  // whatever had that handle.
  void put(StoredObject object);
  const StoredObject* find(std::uint32_t handle) const;
  // Removes the object and, for a folder, everything in it. Returns the removed handles.
  std::vector<std::uint32_t> remove(std::uint32_t handle);
  void clear();
  std::vector<StoredObject> all() const;
  // Every file ever put here, in order, removed ones included: what the body made.
  const std::vector<StoredObject>& history() const { return history_; }

  // GetObjectHandles: `storageId` kAllStorages for every storage, `format` 0 for any,
  // `parent` 0 for every object of the storage, kRootParent for its root only.
  std::vector<std::uint32_t> handles(std::uint32_t storageId, std::uint16_t format, std::uint32_t parent) const;
  std::optional<std::uint32_t> folderNamed(std::uint32_t storageId, std::uint32_t parent, const std::string& name) const;
  std::uint64_t bytesUsed(std::uint32_t storageId) const;

  std::vector<std::uint8_t> encodeObjectInfo(const StoredObject& object) const;
  std::optional<std::vector<std::uint8_t>> encodeStorageInfo(std::uint32_t storageId) const;

 private:
  std::vector<Storage> storages_;
  std::map<std::uint32_t, StoredObject> objects_;
  std::vector<StoredObject> history_;
  std::uint32_t nextHandle_ = 1;
  std::uint64_t nextSequence_ = 1;
};

}  // namespace ptpsim
