// Process-wide state of the Canon back end that the window reads: the texts of two lists, the
// last live-view stream, and the download progress callback. UI thread only.
#pragma once

#include <cstdint>

#include "edsdk/EdsApi.h"

// Texts of the white balance and live-view AF mode lists, filled by the list loaders from the
// camera's descriptors; static strings, never freed.
extern const char* canonWhiteBalanceTexts[24];
extern const char* canonAFModeTexts[11];

// The memory stream of the last live-view image, written by fetchLiveViewImage. The window
// releases it through the facade after showing the frame and sets it to nullptr.
extern EdsStreamRef liveViewStream;

// The live-view output device found at start-up, given back when live view ends.
extern std::uint32_t savedOutputDevice;

// A movie's file is being downloaded: its camera copy is deleted after the download.
extern bool movieMode;

// Canon download progress: shows the percentage as reported; returns 0.
EdsError EDSAPI onDownloadProgress(EdsUInt32 percent, EdsVoid* context, EdsBool* cancel);
