// The references the library hands out: camera lists, cameras, directory items, streams and
// live-view images. Each is counted; the program's EdsRelease drops one count. Every reference a
// call receives is checked against the set of living ones, so a stale or foreign one is refused.
#pragma once

#include <atomic>
#include <memory>

#include "edsdk/EdsApi.h"

enum class ObjectKind { cameraList, camera, directoryItem, stream, evfImage };

struct EdsObject {
  explicit EdsObject(ObjectKind kind) : kind(kind) {}
  virtual ~EdsObject() = default;
  EdsObject(const EdsObject&) = delete;
  EdsObject& operator=(const EdsObject&) = delete;

  const ObjectKind kind;
  std::atomic<int> references{1};
};

namespace realeds {

// Registers a new object with one count and returns it.
EdsBaseRef track(std::unique_ptr<EdsObject> object);

// The living object behind `ref` when it is of `kind`, else null.
template <typename T>
T* living(EdsBaseRef ref, ObjectKind kind);
EdsObject* livingObject(EdsBaseRef ref);

// Adds a count (a reference the library itself keeps).
void retain(EdsBaseRef ref);
// Drops a count; the last one frees the object. Unknown references are refused.
EdsError release(EdsBaseRef ref);
// Frees every object (the library ends).
void releaseAll();

template <typename T>
T* living(EdsBaseRef ref, ObjectKind kind) {
  EdsObject* object = livingObject(ref);
  return object != nullptr && object->kind == kind ? static_cast<T*>(object) : nullptr;
}

}  // namespace realeds
