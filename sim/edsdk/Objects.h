// References handed to the program: opaque handles with reference counts. A handle is a number
// that is never reused, so a released or made-up handle is recognised as unknown and answered
// with an error; the library never dereferences what the program passes.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <variant>

#include "edsdk/EdsApi.h"
#include "sim/edsdk/Stream.h"

namespace edsdk_sim {

struct CameraListObject {
  int cameraCount = 0;
};

struct CameraObject {
  int camera = 0;
};

struct StreamObject {
  std::shared_ptr<Stream> stream;
};

struct DirectoryItemObject {
  int camera = 0;
  std::uint64_t fileId = 0;
};

struct EvfImageObject {
  std::shared_ptr<Stream> stream;  // the image keeps its stream alive
  bool hasFrame = false;
  EdsSize coordinateSystem{};
  EdsRect zoomRect{};
};

using Object = std::variant<CameraListObject, CameraObject, StreamObject, DirectoryItemObject, EvfImageObject>;

class ObjectTable {
 public:
  // A new reference with a count of 1.
  EdsBaseRef add(Object object);
  Object* find(EdsBaseRef ref);
  template <typename T>
  T* findAs(EdsBaseRef ref) {
    Object* object = find(ref);
    return object == nullptr ? nullptr : std::get_if<T>(object);
  }
  // The live reference of a camera, its count raised; a new one when it has none.
  EdsBaseRef retainCamera(int camera);
  // Lowers the count, freeing the object at 0; false for an unknown reference.
  bool release(EdsBaseRef ref);
  void clear() { entries_.clear(); }

  int liveCount() const { return static_cast<int>(entries_.size()); }
  int streamCount() const;

 private:
  struct Entry {
    int count;
    Object object;
  };
  std::unordered_map<std::uintptr_t, Entry> entries_;
  // Odd steps from an arbitrary start: never null, never a small integer, never reused.
  std::uintptr_t next_ = 0x5EDC0001;
};

}  // namespace edsdk_sim
