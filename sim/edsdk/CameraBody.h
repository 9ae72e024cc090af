// One simulated camera: its settings, card, focus, live view and recording state, and the
// background thread that renders for it. Guarded by the library's lock, except the live-view
// tools, which have their own.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "edsdk/EdsApi.h"
#include "sim/body/SimBody.h"
#include "sim/edsdk/Card.h"
#include "sim/edsdk/Focus.h"
#include "sim/edsdk/Properties.h"
#include "sim/edsdk/Worker.h"

namespace edsdk_sim {

struct ObjectEventHandler {
  EdsObjectEventHandler function = nullptr;
  EdsObjectEvent event = 0;
  EdsVoid* context = nullptr;
};

struct LiveViewState {
  bool on = false;
  std::uint64_t startMicros = 0;  // when the PC output was switched on
  std::int64_t lastFrame = -1;
  int warmupLeft = 0;
  int notReadyLeft = 0;
  double lastSceneSeconds = 0;
};

// Rendering of live-view frames on the caller's thread.
struct LiveViewTools {
  std::mutex mutex;
  ImagingTools tools;
  simbody::RgbImage frame;
  std::vector<std::uint8_t> jpeg;
};

struct Recording {
  bool on = false;
  std::uint64_t startMicros = 0;
};

// What the camera does to its next download.
struct TransferTrouble {
  std::optional<std::uint64_t> failAfterBytes;
  EdsError failure = kEdsOk;
  std::uint64_t stallMicros = 0;
};

struct CameraBody {
  explicit CameraBody(std::string modelName, std::uint64_t seed) : model(std::move(modelName)), random(seed) {}

  std::string model;
  simbody::Random random;
  PropertyStore properties;
  Card card;

  // The host's session with the camera; cleared when the library terminates.
  bool sessionOpen = false;
  std::optional<EdsCapacity> capacity;
  ObjectEventHandler handler;

  Focus focus;
  std::optional<EdsFocusInfo> focusOverride;
  EdsSize coordinateSystem{6000, 4000};
  EdsRect zoomRect{2400, 1600, 1200, 800};  // the 5x magnification area, centred
  LiveViewState liveView;
  std::shared_ptr<LiveViewTools> liveViewTools = std::make_shared<LiveViewTools>();
  Recording recording;

  bool suppressNextCaptureEvents = false;
  bool deleteNextCaptureFiles = false;
  TransferTrouble nextTransfer;
  // Old kindness a test asks for by name: recording starts whatever save-to and output device say.
  bool recordsAnywhere = false;
  std::deque<std::string> queuedFileNames;

  std::unique_ptr<Worker> worker;  // made by the first job
};

}  // namespace edsdk_sim
