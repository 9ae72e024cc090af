// Program-wide state through which the back ends hand their results to the windows, and the
// two progress callbacks that move the main window's transfer bar. UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "../canon/EdsApi.h"

extern std::int32_t fileto;
extern std::int32_t transfered;
extern std::int32_t imagesPerShot;
extern std::int32_t imagesPending;
extern std::int32_t downloadDone;
extern std::uint8_t* deliveredPicture;
extern std::int32_t deliveredSize;
extern char fname[100];
extern char savedFileNames[2][30];
extern std::uint32_t savedOutputDevice;
extern bool movieMode;
extern std::int32_t evfCoordWidth;
extern std::int32_t evfCoordHeight;
extern std::int32_t evfZoomWidth;
extern std::int32_t evfZoomHeight;
extern std::int32_t afFrameValid;
extern std::int32_t afFrameLeft;
extern std::int32_t afFrameRight;
extern std::int32_t afFrameTop;
extern std::int32_t afFrameBottom;
extern const char* canonWhiteBalanceTexts[24];
extern const char* canonAFModeTexts[11];
extern EdsStreamRef liveViewStream;

// The window's flag that its live view runs. The back ends read it, so it lives here, below
// the window, and the main window's unit uses this one.
extern int liveViewOn;

// Canon download progress: shows the percentage as reported; returns 0.
EdsError onDownloadProgress(EdsUInt32 percent, EdsVoid* context, EdsBool* cancel);

// Nikon progress: 2 x ceiling(50 x done / total); done or total of 0 leave the bar alone.
void onProgress(std::uint32_t command, std::uint32_t param, void* reference, std::uint32_t done,
                std::uint32_t total);

// Where the progress callbacks send the bar's new value (the main window installs its bar).
void setTransferProgressDisplay(std::function<void(int)> display);
