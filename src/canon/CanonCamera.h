// The Canon back end: one camera reached through the Canon library. It is the first base of
// the camera facade, so its fields and virtual operations keep this order.
#pragma once

#include <cstdint>

#include "edsdk/EdsApi.h"

class CanonCamera {
 public:
  // Starts the library and opens the first attached camera. Never fails outward: without a
  // camera `canonPresent` is 0 and `modelName` empty.
  CanonCamera();
  // Ends the pump's polling for the library's events and terminates the library; the session is
  // never closed otherwise.
  ~CanonCamera();
  CanonCamera(const CanonCamera&) = delete;
  CanonCamera& operator=(const CanonCamera&) = delete;

  virtual char (*compressionTexts())[200];
  virtual char (*isoTexts())[200];
  virtual char* cameraName();

  // Property lists: texts, count and 1-based current position (0: the camera's value is not
  // among the allowed ones). Counts are clamped to the tables they fill.
  void loadIsoList();
  void loadCompressionList();
  void loadWhiteBalanceList();
  void loadAFModeList();

  // Write the value of a list row; a row outside 0 to count - 1 writes nothing.
  void setIso(std::int32_t row);
  void setCompression(std::int32_t row);
  void setWhiteBalance(std::int32_t row);
  void setAFMode(std::int32_t row);

  // The level as read (mains power reads -1); 0 when the camera does not answer.
  std::int32_t batteryLevel();

  // Take a picture and wait, pumping messages, until every file of the shot has arrived.
  // `captureSucceeded` tells the outcome.
  void captureToMemory();
  void captureToFile();

  static EdsError EDSAPI handleObjectEvent(EdsObjectEvent event, EdsBaseRef ref, EdsVoid* context);
  static void downloadImage(EdsDirectoryItemRef item);
  std::int32_t isDownloadDone();

  void startLiveView();
  void stopLiveView();
  void fetchLiveViewImage();
  void autoFocus();
  void startMovie();
  void stopMovie();

  // A capture wait gives up after this long without a download event or progress report and
  // leaves `captureSucceeded` 0. Tests shorten it.
  static constexpr std::uint32_t kCaptureWaitLimitMs = 60000;
  static inline std::uint32_t captureWaitLimitMs = kCaptureWaitLimitMs;

  EdsCameraRef camera = nullptr;
  EdsCameraListRef cameraList = nullptr;
  std::uint32_t cameraListCount = 0;
  EdsDeviceInfo deviceInfo = {};
  char modelName[80] = {};
  std::uint8_t* liveViewBuffer = nullptr;
  std::uint32_t liveViewSize = 0;
  char isoTextTable[50][200] = {};
  std::int32_t isoCount = 0;
  std::int32_t isoCurrent = 0;
  std::int32_t afModeCount = 0;
  std::int32_t afModeCurrent = 0;
  EdsPropertyDesc isoDesc = {};
  EdsPropertyDesc afModeDesc = {};
  EdsPropertyDesc compressionDesc = {};
  EdsPropertyDesc whiteBalanceDesc = {};
  std::int32_t whiteBalanceCount = 0;
  std::int32_t whiteBalanceCurrent = 0;
  std::int32_t captureSucceeded = 0;
  char compressionTextTable[50][200] = {};
  std::int32_t compressionCount = 0;
  std::int32_t compressionCurrent = 0;
  std::int32_t canonPresent = 0;
};
