// Canon live view: the PC as output device, one frame at a time with the in-focus point.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "canon/CanonCamera.h"
#include "canon/CanonState.h"
#include "shared/DiagnosticText.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

// While the camera keeps answering not ready, a fetch sleeps at most 10 x 250 ms = 2.5 seconds on
// the calling thread, since the tenth refusal sleeps too.
constexpr int kFrameAttempts = 10;
constexpr DWORD kFrameRetryMs = 250;
constexpr DWORD kOutputSettleMs = 300;

// A rectangle the camera reports may reach past the 32-bit range: its far edge wraps as 32-bit
// arithmetic does instead of overflowing.
std::int32_t farEdge(std::int32_t start, std::int32_t extent) {
  // The sum is taken unsigned because signed overflow is undefined: 100 and 50 give 150, while
  // 2147483647 and 1 give -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(extent));
}

bool isInFocus(const EdsFocusPoint& point) {
  return point.valid == 1 && point.selected == 1 && (point.focusState == 1 || point.focusState == 0x10);
}

// The first selected point in focus becomes the AF frame.
void findFocusedPoint(EdsCameraRef camera) {
  EdsFocusInfo focus = {};
  EdsGetPropertyData(camera, kEdsPropFocusInfo, 0, sizeof focus, &focus);
  // The count is the camera's own, so it is capped at the array's size; a read that fills nothing
  // leaves it 0 and the loop is skipped.
  const std::size_t points = std::min<std::size_t>(focus.pointCount, std::size(focus.points));
  for (std::size_t i = 0; i < points; ++i) {
    const EdsFocusPoint& point = focus.points[i];
    if (!isInFocus(point)) continue;
    // Without a match the flag keeps the 0 set by `fetchLiveViewImage`, and the four edges still
    // hold an older frame's values, so they count only while the flag is 1.
    afFrameValid = 1;
    afFrameLeft = point.rect.x;
    afFrameRight = farEdge(point.rect.x, point.rect.width);
    afFrameTop = point.rect.y;
    afFrameBottom = farEdge(point.rect.y, point.rect.height);
    return;
  }
}

// A coordinate system or zoom rectangle that cannot be read keeps the last frame's values.
void readEvfGeometry(EdsEvfImageRef image) {
  EdsSize coordinates = {};
  if (EdsGetPropertyData(image, kEdsPropEvfCoordinateSystem, 0, sizeof coordinates, &coordinates) == kEdsOk) {
    evfCoordWidth = coordinates.width;
    evfCoordHeight = coordinates.height;
  }
  EdsRect zoom = {};
  if (EdsGetPropertyData(image, kEdsPropEvfZoomRect, 0, sizeof zoom, &zoom) == kEdsOk) {
    evfZoomWidth = zoom.width;
    evfZoomHeight = zoom.height;
  }
}

}  // namespace

void CanonCamera::startLiveView() {
  EdsUInt32 device = 0;
  if (EdsGetPropertyData(camera, kEdsPropEvfOutputDevice, 0, sizeof device, &device) != kEdsOk) return;
  // Adding the PC's bit to the value just read keeps any other output running; without that value
  // nothing is written.
  device |= kEdsEvfOutputPC;
  EdsSetPropertyData(camera, kEdsPropEvfOutputDevice, 0, sizeof device, &device);
}

void CanonCamera::stopLiveView() {
  EdsUInt32 device = 0;
  if (EdsGetPropertyData(camera, kEdsPropEvfOutputDevice, 0, sizeof device, &device) == kEdsOk) {
    device &= ~kEdsEvfOutputPC;
    EdsSetPropertyData(camera, kEdsPropEvfOutputDevice, 0, sizeof device, &device);
  }
  Sleep(kOutputSettleMs);
  // This write comes last and decides the final output, even when the read above failed.
  // `stopMovie` relies on it too when live view is off.
  EdsSetPropertyData(camera, kEdsPropEvfOutputDevice, 0, sizeof savedOutputDevice, &savedOutputDevice);
}

void CanonCamera::fetchLiveViewImage() {
  EdsStreamRef stream = nullptr;
  EdsEvfImageRef image = nullptr;
  if (EdsCreateMemoryStream(0, &stream) == kEdsOk && EdsCreateEvfImageRef(stream, &image) == kEdsOk) {
    for (int attempt = 0; attempt < kFrameAttempts; ++attempt) {
      // Success and every error other than not ready end the loop alike.
      if (EdsDownloadEvfImage(camera, image) != kEdsErrNotReady) break;
      Sleep(kFrameRetryMs);
    }
  }
  afFrameValid = 0;
  readEvfGeometry(image);
  findFocusedPoint(camera);

  EdsVoid* pointer = nullptr;
  if (EdsGetPointer(stream, &pointer) != kEdsOk) OutputDebugStringA("error occured in EdsGetPointer");
  liveViewBuffer = static_cast<std::uint8_t*>(pointer);
  EdsUInt64 length = 0;
  if (EdsGetLength(stream, &length) != kEdsOk) {
    OutputDebugStringA("error occured in EdsGetLength");
  } else {
    std::printf("size %04llx", static_cast<unsigned long long>(length));
  }
  liveViewSize = static_cast<std::uint32_t>(length);
  // The stream stays unreleased because `liveViewBuffer` points into its memory. The handle is
  // passed on here for a later release, and the next fetch overwrites it.
  liveViewStream = stream;
  if (image != nullptr) EdsRelease(image);
}
