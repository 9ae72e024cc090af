/*
 * Keeps the living objects in one set behind one mutex, which guards both membership and the
 * counts. An object enters with one count, is looked up before it is touched, and leaves the set
 * under the lock before it is deleted. A pointer no longer in the set is thus compared but not
 * dereferenced.
 */
#include "Objects.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace realeds {
namespace {

std::mutex objectsMutex;
std::unordered_set<EdsObject*>& objects() {
  static std::unordered_set<EdsObject*> set;
  return set;
}

}  // namespace

EdsBaseRef track(std::unique_ptr<EdsObject> object) {
  std::lock_guard lock(objectsMutex);
  EdsObject* raw = object.release();
  objects().insert(raw);
  return raw;
}

EdsObject* livingObject(EdsBaseRef ref) {
  std::lock_guard lock(objectsMutex);
  return ref != nullptr && objects().count(ref) != 0 ? ref : nullptr;
}

void retain(EdsBaseRef ref) {
  std::lock_guard lock(objectsMutex);
  if (objects().count(ref) != 0) ++ref->references;
}

EdsError release(EdsBaseRef ref) {
  EdsObject* dead = nullptr;
  {
    std::lock_guard lock(objectsMutex);
    if (ref == nullptr || objects().count(ref) == 0) return kEdsErrInvalidHandle;
    if (--ref->references == 0) {
      objects().erase(ref);
      dead = ref;
    }
  }
  // Outside the lock: freeing a camera joins its worker, which may be releasing items.
  delete dead;
  return kEdsOk;
}

void releaseAll() {
  std::vector<EdsObject*> all;
  {
    std::lock_guard lock(objectsMutex);
    all.assign(objects().begin(), objects().end());
    // Emptied before the deletes, so a release that arrives meanwhile finds nothing and is refused
    // instead of freeing an object twice.
    objects().clear();
  }
  // Items and images before the cameras they belong to.
  std::stable_partition(all.begin(), all.end(), [](const EdsObject* object) {
    return object->kind != ObjectKind::camera && object->kind != ObjectKind::cameraList;
  });
  for (EdsObject* object : all) delete object;
}

}  // namespace realeds
