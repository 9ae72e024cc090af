// Camera commands, the host capacity, and taking a picture: the camera exposes, renders and
// encodes in the background, then announces each file with an object event.
#include <cstdio>
#include <random>
#include <utility>

#include "sim/edsdk/ImagePlan.h"
#include "sim/edsdk/Library.h"
#include "sim/edsdk/SensorNoise.h"
#include "sim/edsdk/SettingsText.h"

namespace edsdk_sim {
namespace {

constexpr EdsInt32 kShutterHalfway = 1;
constexpr EdsInt32 kShutterCompletely = 3;
constexpr EdsInt32 kShutterCompletelyNoAF = 0x10003;

// A delay as a real body shows it: within 10 % of the nominal value.
std::uint64_t jittered(std::uint64_t micros, simbody::Random& random) {
  std::uniform_real_distribution<double> spread(0.9, 1.1);
  return static_cast<std::uint64_t>(static_cast<double>(micros) * spread(random));
}

struct Shot {
  std::uint64_t generation = 0;
  std::uint64_t interruptions = 0;  // the timeline's, when the shot was taken
  int camera = 0;
  std::uint64_t readyAt = 0;
  std::string model;
  simbody::SceneState scene;
  std::vector<ImagePlan> plans;
  std::vector<std::string> names;
  int noiseAmplitude = 0;
  std::uint64_t noiseSeed = 0;
  FileLocation location = FileLocation::ToHost;
  bool announce = true;
  bool deleteBeforeDelivery = false;  // as if the user deleted the files on the camera at once
};

std::string takeFileName(CameraBody& camera, int number, const std::string& prefix, const std::string& extension) {
  if (!camera.queuedFileNames.empty()) {
    std::string name = std::move(camera.queuedFileNames.front());
    camera.queuedFileNames.pop_front();
    return name;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%s_%04d.%s", prefix.c_str(), number, extension.c_str());
  return name;
}

}  // namespace

EdsError Library::sendCommand(EdsCameraRef cameraRef, EdsCameraCommand command, EdsInt32 param) {
  std::lock_guard<std::mutex> lock(mutex_);
  EdsSimCommandRecord record{-1, command, param, kEdsOk};
  if (const auto* object = state_.objects.findAs<CameraObject>(cameraRef)) record.camera = object->camera;
  record.result = [&]() -> EdsError {
    if (const auto error = enter(Call::SendCommand, command)) return *error;
    int camera = 0;
    if (const EdsError error = cameraOf(cameraRef, true, camera)) return error;
    return runCommand(camera, command, param);
  }();
  state_.records.commands.push_back(record);
  return record.result;
}

EdsError Library::runCommand(int camera, EdsCameraCommand command, EdsInt32 param) {
  CameraBody& target = body(camera);
  const std::uint64_t now = timeline_.nowMicros();
  switch (command) {
    case kEdsCmdTakePicture:
      return takePicture(camera);
    case kEdsCmdPressShutterButton:
      switch (param) {
        case kEdsShutterOff:
          target.focus.endCycle(now, state_.timing.focusHoldMicros);
          return kEdsOk;
        case kShutterHalfway:
          target.focus.startCycle(now, jittered(state_.timing.autoFocusMicros, target.random));
          return kEdsOk;
        case kEdsShutterHalfwayNoAF:
          return kEdsOk;
        case kShutterCompletely:
        case kShutterCompletelyNoAF:
          return takePicture(camera);
        default:
          return kEdsErrInvalidParameter;
      }
    case kEdsCmdDoEvfAf:
      if (param == kEdsEvfAfOn) {
        target.focus.startCycle(now, jittered(state_.timing.autoFocusMicros, target.random));
      } else if (param == kEdsEvfAfOff) {
        target.focus.endCycle(now, state_.timing.focusHoldMicros);
      } else {
        return kEdsErrInvalidParameter;
      }
      return kEdsOk;
    default:
      return kEdsErrCommandUnknown;
  }
}

EdsError Library::setCapacity(EdsCameraRef cameraRef, EdsCapacity capacity) {
  std::lock_guard<std::mutex> lock(mutex_);
  EdsSimCapacityRecord record{-1, capacity, kEdsOk};
  if (const auto* object = state_.objects.findAs<CameraObject>(cameraRef)) record.camera = object->camera;
  record.result = [&]() -> EdsError {
    if (const auto error = enter(Call::SetCapacity)) return *error;
    int camera = 0;
    if (const EdsError error = cameraOf(cameraRef, true, camera)) return error;
    if (capacity.freeClusters < 0 || capacity.bytesPerSector <= 0) return kEdsErrInvalidParameter;
    body(camera).capacity = capacity;
    return kEdsOk;
  }();
  state_.records.capacities.push_back(record);
  return record.result;
}

EdsError Library::pressBodyShutter(int camera) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (camera >= state_.attachedCameras) return kEdsErrDeviceNotFound;
  return takePicture(camera);
}

EdsError Library::takePicture(int camera) {
  CameraBody& target = body(camera);
  // Whether a real body refuses a picture during a recording, and with which code, is not known.
  if (target.recording.on) return kEdsErrDeviceBusy;
  // Pictures go to the PC only: the camera refuses when the PC has not said it can take them.
  // Whether a real body refuses such a picture or keeps it on its card is not known.
  const EdsUInt32 saveTo = target.properties.value(kEdsPropSaveTo);
  if ((saveTo & kEdsSaveToHost) == 0 || !target.capacity || target.capacity->freeClusters == 0) {
    return kEdsErrTakePictureRefused;
  }

  Shot shot;
  shot.generation = state_.generation;
  shot.interruptions = timeline_.interruptions();
  shot.camera = camera;
  shot.readyAt = timeline_.nowMicros() + jittered(state_.timing.exposureMicros, target.random);
  shot.model = target.model;
  shot.scene = {target.model, describeSettings(target.properties), 0, static_cast<double>(shot.readyAt) / 1e6, true};
  shot.noiseAmplitude = noiseAmplitudeForIso(isoSpeedOf(target.properties.value(kEdsPropIsoSpeed)));
  shot.noiseSeed = target.random();
  shot.plans = planShot(target.properties.value(kEdsPropImageQuality), state_.scaleDivisor);
  const int number = target.card.takeFileNumber();
  for (const ImagePlan& plan : shot.plans) shot.names.push_back(takeFileName(target, number, "IMG", plan.extension));
  shot.location = saveTo == kEdsSaveToHost ? FileLocation::ToHost : FileLocation::Card;
  shot.announce = !target.suppressNextCaptureEvents;
  target.suppressNextCaptureEvents = false;
  shot.deleteBeforeDelivery = std::exchange(target.deleteNextCaptureFiles, false);

  workerOf(camera).post([this, shot = std::move(shot)](ImagingTools& tools) {
    if (!timeline_.waitUntil(shot.readyAt, shot.interruptions)) return;
    std::vector<std::shared_ptr<const Bytes>> files;
    simbody::RgbImage image;
    for (const ImagePlan& plan : shot.plans) {
      if (image.width != plan.width || image.height != plan.height) {
        // A still's background is built for this shot only: kept, it would hold a full-size
        // frame between shots.
        simbody::renderScene(shot.scene, plan.width, plan.height, image);
        addSensorNoise(image, shot.noiseAmplitude, shot.noiseSeed);
      }
      auto bytes = std::make_shared<Bytes>();
      if (plan.kind == FileKind::Raw) {
        *bytes = simbody::makeRawFile(image, shot.model);
      } else {
        tools.encoder.encode(image, plan.jpegQuality, *bytes);
      }
      files.push_back(std::move(bytes));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (shot.generation != state_.generation) return;
    // One event per file, the RAW first. In which order a real body announces the files of one
    // shot is not known.
    for (std::size_t index = 0; index < files.size(); ++index) {
      const std::uint64_t id =
          body(shot.camera).card.add(shot.names[index], shot.plans[index].kind, shot.location, std::move(files[index]));
      if (shot.announce) postObjectEvent(state_, shot.camera, kEdsObjectEventDirItemRequestTransfer, id);
      if (shot.deleteBeforeDelivery) body(shot.camera).card.remove(id);
    }
  });
  return kEdsOk;
}

}  // namespace edsdk_sim
