// The tree of opened MAID objects: opening and closing children with their capability tables
// and callbacks, and closing the whole tree at the end.
#include "nikon/MaidTree.h"

#include <cstdio>
#include <cstdlib>

#include "nikon/MaidCommands.h"
#include "nikon/MaidEvents.h"
#include "nikon/ModuleLoan.h"
#include "nikon/NikonState.h"
#include "shared/DiagnosticText.h"
#include "win32/Win32.h"

namespace {

// Keeps the first `count` entries; an empty array is released.
bool resizeChildren(RefObj* parent, std::uint32_t count) {
  if (count == 0) {
    std::free(parent->children);
    parent->children = nullptr;
    return true;
  }
  auto* resized = static_cast<RefObj**>(std::realloc(parent->children, count * sizeof(RefObj*)));
  if (resized == nullptr) return false;
  parent->children = resized;
  return true;
}

void releaseRecord(RefObj* record) {
  std::free(record->object);
  std::free(record->caps);
  std::free(record->children);
  std::free(record);
}

void releaseTreeBlock(void* block) { releaseRecordTree(static_cast<RefObj*>(block)); }

// Children that events opened while their parent was being closed: the module may still call
// back with them, so their records stay until it is gone.
void keepLateChildren(RefObj* record) {
  for (std::uint32_t i = 0; i < record->childCount; ++i) keepUntilModuleReleased(record->children[i], releaseTreeBlock);
  record->childCount = 0;
}

// Set while a child-removed event closes records.
bool closingFromEvent = false;

// Closes one object of the tree and releases its record; its children must be gone already.
bool closeAndRelease(RefObj* record) {
  if (!removeCallbacks(record) || !closeObject(record->object)) return false;
  keepLateChildren(record);
  releaseRecord(record);
  return true;
}

// Hands the children over to the caller and leaves the record without any, so that events
// arriving while they are closed find nothing to close twice.
RefObj** takeChildren(RefObj* record, std::uint32_t* count) {
  RefObj** children = record->children;
  *count = record->childCount;
  record->children = nullptr;
  record->childCount = 0;
  return children;
}

// The children from `first` on become the record's children again, after any it has now.
void giveBackChildren(RefObj* record, RefObj** children, std::uint32_t first, std::uint32_t count) {
  for (std::uint32_t i = first; i < count; ++i) {
    if (resizeChildren(record, record->childCount + 1)) record->children[record->childCount++] = children[i];
  }
  std::free(children);
}

bool setCallback(RefObj* record, std::uint32_t capability, void* procedure) {
  if (!capabilityAllows(record, capability, opSet)) return true;
  MaidCallback callback{procedure, record};
  return callAndWait(record->object, commandSet, capability, typeCallbackRef, asParam(&callback)) == resultNoError;
}

bool clearCallback(RefObj* record, std::uint32_t capability) {
  if (!capabilityAllows(record, capability, opSet)) return true;
  return callAndWait(record->object, commandSet, capability, typeNone, 0) == resultNoError;
}

void* eventProcedureFor(std::uint32_t objectType) {
  switch (objectType) {
    case objectModule: return reinterpret_cast<void*>(&onModuleEvent);
    case objectSource: return reinterpret_cast<void*>(&onSourceEvent);
    case objectItem: return reinterpret_cast<void*>(&onItemEvent);
    case objectDataObj: return reinterpret_cast<void*>(&onDataEvent);
    default: return nullptr;
  }
}

}  // namespace

void InitRefObj(RefObj* record) { *record = RefObj{nullptr, 0x8000, nullptr, 0, nullptr, 0, nullptr}; }

MaidCapInfo* findCapability(const RefObj* record, std::uint32_t capability) {
  if (record == nullptr || record->caps == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < record->capCount; ++i) {
    if (record->caps[i].id == capability) return &record->caps[i];
  }
  return nullptr;
}

bool capabilityAllows(const RefObj* record, std::uint32_t capability, std::uint32_t operations) {
  const MaidCapInfo* entry = findCapability(record, capability);
  return entry != nullptr && (entry->operations & operations) != 0;
}

bool firstSourceId(RefObj* module, std::uint32_t* id) {
  const MaidCapInfo* entry = findCapability(module, capChildren);
  if (entry == nullptr || entry->type != capTypeEnum || (entry->operations & opGet) == 0) return false;
  MaidEnum children{};
  if (!getCapability(module->object, capChildren, typeEnumRef, asParam(&children))) return false;
  if (children.elementSize != 4) return false;
  if (children.elements == 0) {
    OutputDebugStringA("There is no Source object.\n0. Exit\n>");
    return false;
  }
  auto* ids = static_cast<std::uint32_t*>(std::malloc(children.elements * sizeof(std::uint32_t)));
  if (ids == nullptr) return false;
  children.data = ids;
  if (!getCapabilityArray(module->object, capChildren, typeEnumRef, asParam(&children))) {
    std::free(ids);
    return false;
  }
  if (children.elements != 0) *id = ids[0];
  std::free(ids);
  return true;
}

RefObj* findChild(const RefObj* record, std::uint32_t id) {
  if (record == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < record->childCount; ++i) {
    if (record->children[i]->id == id) return record->children[i];
  }
  return nullptr;
}

bool openChild(RefObj* parent, std::uint32_t id) {
  const std::uint32_t count = parent->childCount;
  auto* grown = static_cast<RefObj**>(std::realloc(parent->children, (count + 1) * sizeof(RefObj*)));
  if (grown == nullptr) {
    std::printf("There is not enough memory");
    return false;
  }
  parent->children = grown;
  auto* child = static_cast<RefObj*>(std::calloc(1, sizeof(RefObj)));
  if (child != nullptr) child->object = static_cast<MaidObject*>(std::calloc(1, sizeof(MaidObject)));
  if (child == nullptr || child->object == nullptr) {
    std::printf("There is not enough memory");
    std::free(child);
    resizeChildren(parent, count);
    return false;
  }
  child->id = id;
  child->parent = parent;
  child->object->clientRef = child;
  if (!openObject(parent->object, id, child->object)) {
    std::printf("Failed in Opening an object.");
    resizeChildren(parent, count);
    std::free(child->object);
    std::free(child);
    return false;
  }
  parent->children[count] = child;
  parent->childCount = count + 1;
  // Events during the table read may close the new child again and release its record: the
  // table is read into locals and kept only while the child is still there.
  std::uint32_t capCount = 0;
  MaidCapInfo* caps = nullptr;
  enumcapabilities(child->object, &capCount, &caps);
  if (findChild(parent, id) != child) {
    std::free(caps);
    return true;
  }
  child->capCount = capCount;
  child->caps = caps;
  installCallbacks(child);
  return true;
}

bool openChildIfClosed(RefObj* parent, std::uint32_t id, NoteTo to, const char* openedNote, const char* failedNote) {
  if (findChild(parent, id) != nullptr) return true;
  const bool opened = openChild(parent, id);
  const char* note = opened ? openedNote : failedNote;
  if (to == NoteTo::console) {
    std::printf("%s", note);
  } else {
    OutputDebugStringA(note);
  }
  return opened;
}

bool closeChild(RefObj* parent, std::uint32_t id) {
  RefObj* child = findChild(parent, id);
  if (child == nullptr) return false;
  // A grandchild that cannot be closed stays first in line: give up instead of trying forever.
  while (child->childCount > 0) {
    if (!closeChild(child, child->children[0]->id)) return false;
  }
  if (!removeCallbacks(child) || !closeObject(child->object)) return false;

  // The waits above may have changed the parent's children: drop every entry of that id from
  // what is there now, and count what is left.
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < parent->childCount; ++i) {
    if (parent->children[i]->id != id) parent->children[kept++] = parent->children[i];
  }
  parent->childCount = kept;
  resizeChildren(parent, kept);
  if (closingFromEvent) {
    keepUntilModuleReleased(child, releaseTreeBlock);
  } else {
    keepLateChildren(child);
    releaseRecord(child);
  }
  return true;
}

bool closeChildFromEvent(RefObj* parent, std::uint32_t id) {
  const bool outer = closingFromEvent;
  closingFromEvent = true;
  const bool closed = closeChild(parent, id);
  closingFromEvent = outer;
  return closed;
}

bool installCallbacks(RefObj* record) {
  if (capabilityAllows(record, capProgressCallback, opSet)) {
    MaidCallback progress{reinterpret_cast<void*>(&onProgress), record};
    if (callAndWait(record->object, commandSet, capProgressCallback, typeCallbackRef, asParam(&progress)) !=
        resultNoError) {
      return false;
    }
  }
  void* eventProcedure = eventProcedureFor(record->object->type);
  if (eventProcedure == nullptr) return true;
  if (!setCallback(record, capEventCallback, eventProcedure)) return false;
  if (record->object->type == objectModule) {
    return setCallback(record, capUserRequestCallback, reinterpret_cast<void*>(&onUserRequest));
  }
  return true;
}

bool removeCallbacks(RefObj* record) {
  if (!clearCallback(record, capProgressCallback)) return false;
  if (eventProcedureFor(record->object->type) == nullptr) return true;
  if (!clearCallback(record, capEventCallback)) return false;
  return record->object->type != objectModule || clearCallback(record, capUserRequestCallback);
}

bool closeObjectTree(RefObj* module) {
  if (module->object == nullptr) return true;
  std::uint32_t sourceCount = 0;
  RefObj** sources = takeChildren(module, &sourceCount);
  for (std::uint32_t s = 0; s < sourceCount; ++s) {
    RefObj* source = sources[s];
    std::uint32_t itemCount = 0;
    RefObj** items = takeChildren(source, &itemCount);
    for (std::uint32_t i = 0; i < itemCount; ++i) {
      RefObj* item = items[i];
      std::uint32_t dataCount = 0;
      RefObj** dataObjects = takeChildren(item, &dataCount);
      for (std::uint32_t d = 0; d < dataCount; ++d) {
        if (!closeAndRelease(dataObjects[d])) {
          // What is still open goes back into the tree, to be released when the module is gone.
          giveBackChildren(item, dataObjects, d, dataCount);
          giveBackChildren(source, items, i, itemCount);
          giveBackChildren(module, sources, s, sourceCount);
          return false;
        }
      }
      std::free(dataObjects);
      if (!closeAndRelease(item)) {
        giveBackChildren(source, items, i, itemCount);
        giveBackChildren(module, sources, s, sourceCount);
        return false;
      }
    }
    std::free(items);
    if (!closeAndRelease(source)) {
      giveBackChildren(module, sources, s, sourceCount);
      return false;
    }
  }
  std::free(sources);

  if (!removeCallbacks(module) || !closeObject(module->object)) return false;
  keepLateChildren(module);
  std::free(module->object);
  module->object = nullptr;
  std::free(module->children);
  module->children = nullptr;
  std::free(module->caps);
  module->caps = nullptr;
  module->childCount = 0;
  module->capCount = 0;
  return true;
}

void releaseRecordTree(RefObj* record) {
  if (record == nullptr) return;
  for (std::uint32_t i = 0; i < record->childCount; ++i) releaseRecordTree(record->children[i]);
  releaseRecord(record);
}
