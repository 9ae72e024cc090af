#include "Commands.h"

#include <gphoto2/gphoto2-setting.h>

#include "Widgets.h"

namespace realeds {
namespace {

// The shutter button's parameters: pressed halfway or completely, with or without focusing.
constexpr EdsInt32 kShutterHalfway = 0x00001;
constexpr EdsInt32 kShutterCompletely = 0x00003;
constexpr EdsInt32 kShutterCompletelyNoAF = 0x10003;

// libgphoto2's remote release choices, by position. Its "Press Half" and "Press Full" ask the
// body not to focus; "Press 1" and "Press 3" are the same presses with focusing.
enum ReleaseChoice { pressHalfNoAF = 1, pressFullNoAF = 2, releaseHalf = 3, releaseFull = 4, pressHalf = 6, pressFull = 8 };
constexpr const char* kRemoteRelease = "eosremoterelease";

// libgphoto2 keeps the capture target as one setting of the whole process and applies it to an
// EOS body at every release and shutter press. Another user of libgphoto2 in this process (the
// Nikon module, whose pictures go into its body's memory) changes it between our releases; a
// picture sent into an EOS body's memory would never reach the card we read it from (see the
// save-to property). So the card is asked for again right before each release, on this worker.
void holdCaptureTargetOnCard() {
  char id[] = "ptp2";
  char key[] = "capturetarget";
  char card[] = "card";
  gp_setting_set(id, key, card);
}

int pressShutter(Camera* camera, GPContext* context, EdsInt32 param, EdsUInt32& pressed) {
  holdCaptureTargetOnCard();
  int choice = 0;
  switch (param) {
    case kEdsShutterOff: {
      // Off lets go of whatever the body holds: the full press, then the half press.
      int result = GP_OK;
      if (pressed == kShutterCompletely) result = writeChoice(camera, context, kRemoteRelease, releaseFull);
      if (result >= GP_OK && pressed != kEdsShutterOff) result = writeChoice(camera, context, kRemoteRelease, releaseHalf);
      if (result >= GP_OK) pressed = kEdsShutterOff;
      return result;
    }
    case kShutterHalfway:
      choice = pressHalf;
      break;
    case kEdsShutterHalfwayNoAF:
      choice = pressHalfNoAF;
      break;
    case kShutterCompletely:
      choice = pressFull;
      break;
    case kShutterCompletelyNoAF:
      choice = pressFullNoAF;
      break;
    default:
      return GP_ERROR_BAD_PARAMETERS;
  }
  const int result = writeChoice(camera, context, kRemoteRelease, choice);
  if (result >= GP_OK) pressed = (param & 0xFFFF) == kShutterCompletely ? kShutterCompletely : kShutterHalfway;
  return result;
}

}  // namespace

EdsError sendCommand(CameraObject& camera, EdsCameraCommand command, EdsInt32 param) {
  if (!camera.sessionOpen) return kEdsErrSessionNotOpen;
  if (camera.body->gone()) return kEdsErrDeviceNotFound;
  Body& body = *camera.body;
  // Each of these takes the body's events while it waits for focus or the release, and a
  // picture follows the release.
  switch (command) {
    case kEdsCmdTakePicture:
      return resultOf(body.call([&body](Camera* gp, GPContext* context) {
        holdCaptureTargetOnCard();
        const int result = gp_camera_trigger_capture(gp, context);
        body.forgetSettings();
        body.expectEvents();
        return result;
      }));
    case kEdsCmdPressShutterButton:
      return resultOf(body.call([&](Camera* gp, GPContext* context) {
        const int result = pressShutter(gp, context, param, camera.shutterPressed);
        body.forgetSettings();
        body.expectEvents();
        return result;
      }));
    case kEdsCmdDoEvfAf:
      if (param != kEdsEvfAfOn && param != kEdsEvfAfOff) return kEdsErrInvalidParameter;
      return resultOf(body.call([&body, param](Camera* gp, GPContext* context) {
        const int result = pressToggle(gp, context, param == kEdsEvfAfOn ? "autofocusdrive" : "cancelautofocus");
        body.forgetSettings();
        return result;
      }));
    default:
      return kEdsErrCommandUnknown;
  }
}

}  // namespace realeds
