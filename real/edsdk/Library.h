// The library's objects and its state on the program's side.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Body.h"
#include "Objects.h"
#include "edsdk/EdsApi.h"

namespace realeds {

struct CameraListObject : EdsObject {
  CameraListObject() : EdsObject(ObjectKind::cameraList) {}
  std::vector<EdsCameraRef> cameras;  // one count each
  ~CameraListObject() override;
};

// What the program set on the camera and the library keeps on its side.
struct CameraObject : EdsObject {
  explicit CameraObject(std::shared_ptr<Body> body) : EdsObject(ObjectKind::camera), body(std::move(body)) {}
  ~CameraObject() override;

  std::shared_ptr<Body> body;
  bool sessionOpen = false;
  EdsUInt32 saveTo = kEdsSaveToCamera;
  bool hostCapacitySet = false;
  EdsObjectEventHandler objectHandler = nullptr;
  EdsVoid* objectContext = nullptr;
  EdsUInt32 shutterPressed = 0;  // the release the body holds (0, half or full)
};

struct DirectoryItemObject : EdsObject {
  DirectoryItemObject(std::shared_ptr<Body> body, BodyFile file, bool removeWhenComplete)
      : EdsObject(ObjectKind::directoryItem), body(std::move(body)), file(std::move(file)),
        removeWhenComplete(removeWhenComplete) {}
  std::shared_ptr<Body> body;
  BodyFile file;
  // Taken for the PC: the card's copy goes once the PC has said its copy is complete.
  bool removeWhenComplete;
  bool removed = false;
};

struct StreamObject : EdsObject {
  StreamObject() : EdsObject(ObjectKind::stream) {}
  ~StreamObject() override;
  // Appends `size` bytes; false when the file could not take them.
  bool write(const void* data, std::size_t size);
  std::uint64_t length() const { return fd >= 0 ? written : bytes.size(); }

  int fd = -1;  // a file stream's; memory streams keep `bytes`
  std::uint64_t written = 0;
  std::vector<std::uint8_t> bytes;
  EdsProgressCallback progress = nullptr;
  EdsVoid* progressContext = nullptr;
};

// A live-view frame's facts, read by the program after the frame's download.
struct EvfImageObject : EdsObject {
  explicit EvfImageObject(EdsStreamRef stream) : EdsObject(ObjectKind::evfImage), stream(stream) { retain(stream); }
  ~EvfImageObject() override { release(stream); }
  EdsStreamRef stream;
  bool hasFrame = false;
  EdsSize coordinates = {};
  EdsRect zoom = {};
};

// True between EdsInitializeSDK and EdsTerminateSDK.
bool libraryStarted();

// Queues work for the program's thread: it runs inside the next EdsGetEvent.
void postToProgram(std::function<void()> delivery);
// Runs what was queued before the call, in order (a nested call takes the next of it).
void deliverPosted();
void forgetPosted();

// The interface's result for a libgphoto2 one; `transfer`: the call moved a file's bytes.
EdsError resultOf(int gphotoResult, bool transfer = false);

}  // namespace realeds
