#include "Commands.h"

#include <gphoto2/gphoto2-setting.h>

#include <cstring>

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

// The card as libgphoto2's own settings name it.
constexpr const char* kCaptureTargetCardName = "card";

// Pictures for the PC are taken onto the card and read from there: libgphoto2 hands over a
// picture taken into the body's memory only whole, under a name of its own, and has the body drop
// its copy before the PC's is safe. libgphoto2 keeps the capture target as one setting of the
// whole process (and of the user's ~/.gphoto/settings), which the Nikon module in the same
// program sets to the body's memory, and an EOS body is aimed from that setting whenever
// libgphoto2 prepares it for capture again, at each release and press too. So every release makes
// sure the setting names the card first, and sets it only when it does not (each set writes the
// user's settings file). Two libraries' workers setting it at the very same
// moment could still cross; the program releases its bodies one after the other.
int aimAtTheCard() {
  char target[1024] = {};  // as large as libgphoto2's own buffers for a setting's value
  char id[] = "ptp2";
  char key[] = "capturetarget";
  if (gp_setting_get(id, key, target) == GP_OK && std::strcmp(target, kCaptureTargetCardName) == 0) return GP_OK;
  // The setting alone: libgphoto2 aims the body from it at the release or press that follows.
  // Set through the camera's own capture-target setting instead, it took 2.5 ms of a two-camera
  // shot here (up to 45 ms), between the Nikon's release and the Canon's.
  char card[sizeof "card"];
  std::strcpy(card, kCaptureTargetCardName);
  return gp_setting_set(id, key, card);
}

// Runs a release once the body is aimed at the card.
template <typename Release>
int releaseOntoTheCard(Release release) {
  const int aimed = aimAtTheCard();
  return aimed < GP_OK ? aimed : release();
}

int pressShutter(Camera* camera, GPContext* context, EdsInt32 param, EdsUInt32& pressed) {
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
        const int result = releaseOntoTheCard([&] { return gp_camera_trigger_capture(gp, context); });
        body.forgetSettings();
        body.expectEvents();
        return result;
      }));
    case kEdsCmdPressShutterButton:
      return resultOf(body.call([&](Camera* gp, GPContext* context) {
        const int result =
            releaseOntoTheCard([&] { return pressShutter(gp, context, param, camera.shutterPressed); });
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
