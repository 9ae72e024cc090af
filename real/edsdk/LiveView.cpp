#include "LiveView.h"

#include <cstring>
#include <optional>

#include "Codes.h"
#include "Properties.h"

namespace realeds {
namespace {

// The frame for the PC only while the program has the PC among the output devices; libgphoto2
// would switch the PC on by itself.
int grabFrame(Body& body, Camera* camera, GPContext* context, StreamObject& stream, EvfImageObject& image, bool& ready) {
  std::string output;
  int result = body.outputDevice(camera, context, output);
  if (result < GP_OK) return result;
  const std::optional<std::uint32_t> device = codeOf(kOutputDeviceCodes, output);
  ready = device && (*device & kEdsEvfOutputPC) != 0;
  if (!ready) return GP_OK;

  CameraFile* file = nullptr;
  result = gp_file_new(&file);
  if (result < GP_OK) return result;
  result = gp_camera_capture_preview(camera, file, context);
  const char* data = nullptr;
  unsigned long size = 0;
  if (result >= GP_OK) result = gp_file_get_data_and_size(file, &data, &size);
  if (result >= GP_OK) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    stream.bytes.assign(bytes, bytes + size);
  }
  gp_file_unref(file);
  if (result < GP_OK) return result;

  // libgphoto2 hands over the JPEG only: the zoom rectangle the body sends with it is not
  // reachable, so the frame shows the whole coordinate system.
  EdsFocusInfo focus = {};
  if (readFocusInfo(body, camera, context, focus)) {
    image.coordinates = {focus.imageArea.width, focus.imageArea.height};
    image.zoom = {0, 0, focus.imageArea.width, focus.imageArea.height};
  }
  image.hasFrame = true;
  return GP_OK;
}

}  // namespace

EdsError downloadEvfImage(CameraObject& camera, EvfImageObject& image) {
  if (!camera.sessionOpen) return kEdsErrSessionNotOpen;
  if (camera.body->gone()) return kEdsErrDeviceNotFound;
  auto* stream = living<StreamObject>(image.stream, ObjectKind::stream);
  if (stream == nullptr || stream->fd >= 0) return kEdsErrInvalidHandle;
  bool ready = false;
  const EdsError result = resultOf(camera.body->call([&](Camera* gp, GPContext* context) {
    return grabFrame(*camera.body, gp, context, *stream, image, ready);
  }));
  if (result != kEdsOk) return result;
  return ready ? kEdsOk : kEdsErrNotReady;
}

EdsError readEvfProperty(EvfImageObject& image, EdsPropertyID id, EdsUInt32 size, EdsVoid* data) {
  if (id != kEdsPropEvfCoordinateSystem && id != kEdsPropEvfZoomRect) return kEdsErrPropertyUnavailable;
  if (!image.hasFrame || image.coordinates.width == 0) return kEdsErrPropertyUnavailable;
  if (id == kEdsPropEvfCoordinateSystem) {
    if (size != sizeof image.coordinates) return kEdsErrWrongPropertySize;
    std::memcpy(data, &image.coordinates, sizeof image.coordinates);
  } else {
    if (size != sizeof image.zoom) return kEdsErrWrongPropertySize;
    std::memcpy(data, &image.zoom, sizeof image.zoom);
  }
  return kEdsOk;
}

}  // namespace realeds
