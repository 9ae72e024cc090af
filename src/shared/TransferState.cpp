/*
 * Defines the shared transfer globals, which start out zero, null or empty, and holds the progress
 * callback that one function replaces and the other calls.
 */
#include "shared/TransferState.h"

std::int32_t fileto = 0;
std::int32_t transfered = 0;
std::int32_t imagesPerShot = 0;
std::int32_t imagesPending = 0;
std::int32_t downloadDone = 0;
std::uint8_t* deliveredPicture = nullptr;
std::int32_t deliveredSize = 0;
char fname[100] = {};
char savedFileNames[2][30] = {};
std::int32_t evfCoordWidth = 0;
std::int32_t evfCoordHeight = 0;
std::int32_t evfZoomWidth = 0;
std::int32_t evfZoomHeight = 0;
std::int32_t afFrameValid = 0;
std::int32_t afFrameLeft = 0;
std::int32_t afFrameRight = 0;
std::int32_t afFrameTop = 0;
std::int32_t afFrameBottom = 0;
int liveViewOn = 0;

namespace {
std::function<void(int)>& progressDisplay() {
  static std::function<void(int)> display;
  return display;
}
}  // namespace

void showTransferProgress(int value) {
  // Calling an empty std::function throws, so a value that arrives before a display is installed
  // is dropped.
  if (progressDisplay()) progressDisplay()(value);
}

void setTransferProgressDisplay(std::function<void(int)> display) { progressDisplay() = std::move(display); }

