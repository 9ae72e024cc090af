// Process-wide state of the Nikon back end that the window and the capture, list and live view
// code share. UI thread only, except `cancelRequested`.
#pragma once

#include <csignal>
#include <cstdint>

#include "maid/Maid.h"

// Texts of the image size and white balance lists (filled by loadImageSizeList and
// loadWhiteBalanceList), and the live-view AF mode values (filled by loadAFModeList).
extern char imageSizeTexts[3][30];
extern char whiteBalanceTexts[15][20];
extern std::uint32_t afModeValues[3];

// The camera type number read when the camera was opened; type 69 has a 384-byte live view header.
extern std::uint32_t cameratype;

// The whole last live view image (allocated with std::malloc). It belongs to the window from
// the fetch on: the window releases it with std::free and sets it to nullptr before the next
// fetch. A fetch that fails leaves it (and liveViewBuffer, liveViewSize and the focus values)
// as it was, so a window that cleared it sees nullptr and must not read liveViewBuffer then.
extern std::uint8_t* nikonLiveViewData;

// Set to 1 by the console control handler on Ctrl+C, from the signal path; read and cleared by
// the movie transfer between pieces.
extern volatile std::sig_atomic_t cancelRequested;

// The next row of savedFileNames that a Nikon file delivery writes.
extern std::int32_t savedFileCount;

// The module asked that the delivered image object be removed.
extern bool g_bFileRemoved;

// The name of a live-view AF mode value: "AF-S", "NA", "AF-F", "MF(fix)", "MF" for 0 to 4,
// and "unknown" for any other value.
const char* afModeText(std::uint32_t value);

// Nikon progress: 2 x ceiling(50 x done / total); done or total of 0 leave the bar alone.
void MAIDAPI onProgress(std::uint32_t command, std::uint32_t param, void* reference, std::uint32_t done,
                        std::uint32_t total);
