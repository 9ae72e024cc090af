/*
 * Puts one interface over the Nikon and Canon back ends and routes requests by two flags,
 * nikonSelected and canonSelected, which can both be set. The constructor gives the flags their
 * first values from the cameras found. Many methods then hand dispatch two actions, the Nikon one
 * first and the Canon one second, while others test the flags themselves and settle on one brand.
 * A delivered picture is read from a single pointer and size, whichever brand is selected.
 */
#include "camera/Camera.h"

#include <cstdio>
#include <cstring>

#include "shared/SafeFile.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

// Selects whatever is connected: with both brands present both flags are set, with one only its
// own. For Canon 1 and Nikon 0 the count is 1, the Nikon test fails and canonSelected becomes
// true. With no camera both flags keep the false they are given at the top.
Camera::Camera() {
  nikonSelected = false;
  canonSelected = false;
  OutputDebugStringA("Camera constructor called\n");
  // Before either back end can write: what a killed run left half written is not a picture.
  removeLeftoverTemporaryFiles();
  cameraCount = canonPresent + nikonPresent;
  char line[80];
  std::snprintf(line, sizeof line, "Canon:%d Nikon:%d total:%d\n", canonPresent, nikonPresent, cameraCount);
  OutputDebugStringA(line);
  if (cameraCount == 2) {
    nikonSelected = true;
    canonSelected = true;
  } else if (cameraCount == 1) {
    if (nikonPresent == 1) {
      nikonSelected = true;
    } else if (canonPresent == 1) {
      canonSelected = true;
    }
  }
}

// Falls back to the Canon table when Nikon is not selected, even if nothing is, so the caller
// still gets a table. With both selected it is the Nikon one.
char (*Camera::compressionTexts())[200] {
  return nikonSelected ? NikonCamera::compressionTexts() : CanonCamera::compressionTexts();
}

char (*Camera::isoTexts())[200] {
  return nikonSelected ? NikonCamera::isoTexts() : CanonCamera::isoTexts();
}

char* Camera::cameraName() {
  const char* name = nikonSelected ? NikonCamera::cameraName() : CanonCamera::cameraName();
  // Copies into the object's own buffer, cutting a name that is too long. The returned pointer
  // stays the same, so the next call overwrites the text an earlier caller still holds.
  std::snprintf(selectedName, sizeof selectedName, "%s", name);
  return selectedName;
}

// The brand prefix is needed: a bare captureToMemory() in the lambda would call this method again
// without end.
void Camera::captureToMemory() { dispatch([&] { NikonCamera::captureToMemory(); }, [&] { CanonCamera::captureToMemory(); }); }
void Camera::captureToFile() { dispatch([&] { NikonCamera::captureToFile(); }, [&] { CanonCamera::captureToFile(); }); }

// With both brands selected only Canon's result is reported; with none the answer is 0.
std::int32_t Camera::isCaptureSucceeded() {
  // Canon first, unlike every other operation.
  if (canonSelected) return CanonCamera::captureSucceeded;
  if (nikonSelected) return NikonCamera::captureSucceeded;
  return 0;
}

std::uint8_t* Camera::getDeliveredPicture() { return deliveredPicture; }
std::int32_t Camera::getDeliveredSize() { return deliveredSize; }

// The two brands answer differently: Nikon's side reads the transfered flag, Canon's side calls a
// method.
std::int32_t Camera::isTransferDone() { return dispatch([&] { return transfered; }, [&] { return CanonCamera::isDownloadDone(); }); }

void Camera::startMovie() { dispatch([&] { NikonCamera::startMovie(); }, [&] { CanonCamera::startMovie(); }); }
void Camera::stopMovie() { dispatch([&] { NikonCamera::stopMovie(); }, [&] { CanonCamera::stopMovie(); }); }
void Camera::startLiveView() { dispatch([&] { NikonCamera::startLiveView(); }, [&] { CanonCamera::startLiveView(); }); }
void Camera::stopLiveView() { dispatch([&] { NikonCamera::stopLiveView(); }, [&] { CanonCamera::stopLiveView(); }); }
void Camera::fetchLiveViewImage() { dispatch([&] { NikonCamera::fetchLiveViewImage(); }, [&] { CanonCamera::fetchLiveViewImage(); }); }

// Nikon wins when both are selected, and null comes back when neither is, so check the pointer
// before reading frames.
std::uint8_t* Camera::getLiveViewBuffer() {
  if (nikonSelected) return NikonCamera::liveViewBuffer;
  if (canonSelected) return CanonCamera::liveViewBuffer;
  return nullptr;
}

std::int32_t Camera::getLiveViewSize() {
  return dispatch([&] { return NikonCamera::liveViewSize; }, [&] { return static_cast<std::int32_t>(CanonCamera::liveViewSize); });
}

// Goes straight to the Canon SDK with no look at the selection, so pass only references obtained
// from that SDK.
void Camera::releaseRef(EdsBaseRef ref) { EdsRelease(ref); }

// Focuses one camera at most: with both selected only the Nikon is driven, and with none nothing
// happens.
void Camera::autoFocus() {
  if (nikonSelected) {
    NikonCamera::contrastAF();
  } else if (canonSelected) {
    CanonCamera::autoFocus();
  }
}

void Camera::loadIsoList() { dispatch([&] { NikonCamera::loadIsoList(); }, [&] { CanonCamera::loadIsoList(); }); }
// Reads a stored count and asks the camera nothing, so it is only as fresh as the back end's last
// update of it.
std::int32_t Camera::getIsoCount() { return dispatch([&] { return NikonCamera::isoCount; }, [&] { return CanonCamera::isoCount; }); }
std::int32_t Camera::getIsoCurrent() { return dispatch([&] { return NikonCamera::isoCurrent; }, [&] { return CanonCamera::isoCurrent; }); }
void Camera::setIso(std::int32_t index) { dispatch([&] { NikonCamera::setIso(index); }, [&] { CanonCamera::setIso(index); }); }

void Camera::loadCompressionList() { dispatch([&] { NikonCamera::loadCompressionList(); }, [&] { CanonCamera::loadCompressionList(); }); }
std::int32_t Camera::getCompressionCount() {
  return dispatch([&] { return NikonCamera::compressionCount; }, [&] { return CanonCamera::compressionCount; });
}
std::int32_t Camera::getCompressionCurrent() {
  return dispatch([&] { return NikonCamera::compressionCurrent; }, [&] { return CanonCamera::compressionCurrent; });
}
void Camera::setCompression(std::int32_t index) { dispatch([&] { NikonCamera::setCompression(index); }, [&] { CanonCamera::setCompression(index); }); }
void Camera::setWhiteBalance(std::int32_t index) { dispatch([&] { NikonCamera::setWhiteBalance(index); }, [&] { CanonCamera::setWhiteBalance(index); }); }

std::int32_t Camera::getBatteryLevel() {
  return dispatch([&] { return NikonCamera::batteryLevel(); }, [&] { return CanonCamera::batteryLevel(); });
}
