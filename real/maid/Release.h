// The release of a capture that does not wait: done as soon as the body has taken it, while the
// body may still be busy with its exposure. libgphoto2's own trigger returns only once the body
// is no longer busy (it asks every 100 ms), which would hold back whatever the caller does next
// (the other camera of a two-camera shot) for the whole exposure.
//
// The module sends the operations libgphoto2's trigger sends a Nikon body (the first time the
// camera mode for remote control, the device-ready wait, the release into the body's memory or
// onto the card, with autofocus only when libgphoto2's "autofocus" setting asks for it and live
// view is off), but stops once the release is answered. Any answer other than "done" or "busy"
// leaves the shot to libgphoto2's trigger, which knows the answers of particular bodies that
// libgphoto2 hands over only as a plain error.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>

namespace vnikon {

// What the release needs from a body: libgphoto2's in the module, a script in the tests.
class ReleaseLink {
 public:
  // Sends a PTP operation without data (at most five parameters) and returns libgphoto2's result
  // for the body's answer.
  virtual int send(std::uint16_t operation, std::initializer_list<std::uint32_t> params) = 0;
  virtual bool liveViewOn() = 0;
  // Where libgphoto2's capture target puts the picture, and whether its settings ask for
  // autofocus before the release.
  virtual bool intoMemory() = 0;
  virtual bool autofocusWanted() = 0;
  // libgphoto2's own release, which returns once the body is no longer busy.
  virtual int trigger() = 0;
  virtual void pause(std::chrono::milliseconds length) = 0;

 protected:
  ~ReleaseLink() = default;
};

// What the module remembers of a body between releases.
struct ReleaseState {
  bool cameraModeSet = false;
};

namespace nikonop {
constexpr std::uint16_t ChangeCameraMode = 0x90C2;
constexpr std::uint16_t DeviceReady = 0x90C8;
constexpr std::uint16_t InitiateCaptureRecInMedia = 0x9207;
}  // namespace nikonop

// libgphoto2's result: GP_OK once the body has taken the release.
int releaseWithoutWaiting(ReleaseLink& link, ReleaseState& state);

}  // namespace vnikon
