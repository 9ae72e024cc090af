#include "Release.h"

#include <gphoto2/gphoto2-result.h>

namespace vnikon {

namespace {

using namespace std::chrono_literals;

// As long as libgphoto2 waits for a body to be ready before it releases, asked more often.
constexpr auto readyWithin = 2000ms;
constexpr auto readyStep = 10ms;
// libgphoto2 asks a busy body again 200 times, 2 ms apart.
constexpr int busyReleases = 200;
constexpr auto busyStep = 2ms;

constexpr std::uint32_t withAutofocus = 0xFFFFFFFE;
constexpr std::uint32_t withoutAutofocus = 0xFFFFFFFF;

}  // namespace

int releaseWithoutWaiting(ReleaseLink& link, ReleaseState& state) {
  if (!state.cameraModeSet) {
    // libgphoto2 goes on when a body answers that it could not change its mode; that answer
    // reaches us only as a plain error, like any other, so the release is tried whatever the
    // answer (a body that cannot be released refuses the release itself).
    link.send(nikonop::ChangeCameraMode, {1});
    state.cameraModeSet = true;
  }
  int ready = link.send(nikonop::DeviceReady, {});
  for (auto waited = 0ms; ready == GP_ERROR_CAMERA_BUSY && waited < readyWithin; waited += readyStep) {
    link.pause(readyStep);
    ready = link.send(nikonop::DeviceReady, {});
  }
  if (ready == GP_ERROR_CAMERA_BUSY) return ready;
  // Not clear how every body answers here: libgphoto2 counts a "silent release busy" answer as
  // ready, which reaches us as a plain error.
  if (ready != GP_OK) return link.trigger();
  // In live view a Nikon body releases only without autofocus, libgphoto2 says.
  const std::uint32_t focus = link.autofocusWanted() && !link.liveViewOn() ? withAutofocus : withoutAutofocus;
  const std::uint32_t target = link.intoMemory() ? 1 : 0;
  for (int tries = 0; tries < busyReleases; ++tries) {
    const int released = link.send(nikonop::InitiateCaptureRecInMedia, {focus, target});
    if (released == GP_OK) return GP_OK;
    // Any other answer goes to libgphoto2's trigger: older bodies without this operation (they
    // take InitiateCaptureRecInSdram), the Nikon 1 bodies that need live view started first, and
    // answers a body gives while it will soon take a release (libgphoto2 asks again on "invalid
    // status", and on 0xA207 from the D850), which reach us as plain errors. A body that refuses
    // the release refuses libgphoto2's too, and the shot fails with its answer.
    if (released != GP_ERROR_CAMERA_BUSY) return link.trigger();
    link.pause(busyStep);
  }
  return GP_ERROR_CAMERA_BUSY;
}

}  // namespace vnikon
