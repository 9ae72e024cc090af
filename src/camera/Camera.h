// The one object through which the windows reach whichever camera is selected. It is both
// back ends at once; every operation goes to the one the selection flags name.
#pragma once

#include <cstdint>

#include "canon/CanonCamera.h"
#include "nikon/NikonCamera.h"

// Final: the window deletes it as a Camera, so its destructor need not be virtual.
class Camera final : public CanonCamera, public NikonCamera {
 public:
  Camera();
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  auto compressionTexts() -> char (*)[200] override;
  auto isoTexts() -> char (*)[200] override;
  char* cameraName() override;

  void captureToMemory();
  void captureToFile();
  std::int32_t isCaptureSucceeded();
  std::uint8_t* getDeliveredPicture();
  std::int32_t getDeliveredSize();
  std::int32_t isTransferDone();
  void startMovie();
  void stopMovie();
  void startLiveView();
  void stopLiveView();
  void fetchLiveViewImage();
  std::uint8_t* getLiveViewBuffer();
  std::int32_t getLiveViewSize();
  void releaseRef(EdsBaseRef ref);
  void autoFocus();
  void loadIsoList();
  std::int32_t getIsoCount();
  std::int32_t getIsoCurrent();
  void setIso(std::int32_t index);
  void loadCompressionList();
  std::int32_t getCompressionCount();
  std::int32_t getCompressionCurrent();
  void setCompression(std::int32_t index);
  void setWhiteBalance(std::int32_t index);
  std::int32_t getBatteryLevel();

  char selectedName[80] = {};
  bool nikonSelected = false;
  bool canonSelected = false;
  std::int32_t cameraCount = 0;

 private:
  // Nikon first: with both flags set (only during start-up) an operation goes to the Nikon base.
  // With neither set nothing is called and a value-returning operation answers zero.
  template <typename NikonCall, typename CanonCall>
  auto dispatch(NikonCall nikon, CanonCall canon) -> decltype(nikon()) {
    if (nikonSelected) return nikon();
    if (canonSelected) return canon();
    return decltype(nikon())();
  }
};
