// Program-wide state through which the back ends hand their results to the windows, and the
// progress callbacks that move the main window's transfer bar. UI thread only.
//
// Map of the shared state: who writes each global, who reads it, who frees it.
//
//   fileto            where the next picture goes: 1 into a file in the current folder, 0 into
//                     memory for the window. Written by the capture entry points (Canon
//                     takePictureToMemory/takePictureToFile/stopMovie, Nikon capture); read by the
//                     Canon download (canon/CanonDownload) and the Nikon delivery
//                     (nikon/NikonDelivery, nikon/MaidCommands for the acquire's completion).
//   transfered        Nikon: 1 once a delivery or movie transfer ended. Cleared by Nikon capture,
//                     set by nikon/NikonDelivery and nikon/NikonMovie; read by the facade's
//                     isTransferDone and the window's movie wait.
//   imagesPerShot     files one shot brings (2 for RAW+JPEG). Written by the window when the quality
//                     list changes and by Canon stopMovie (1); read by both captures.
//   imagesPending     Canon: files of the running shot still to come. Set by the Canon captures,
//                     counted down by the Canon download; it also picks the savedFileNames row.
//   downloadDone      Canon: 1 once the shot's last file arrived. Cleared by the Canon captures,
//                     set by the Canon download; read by the Canon wait and isDownloadDone.
//   deliveredPicture  the last picture captured into memory, deliveredSize its bytes. Written by
//   deliveredSize     the Canon download (points into the back end's memory stream) and the Nikon
//                     delivery (a std::malloc buffer). Read by the window through the facade.
//                     Owned by the back end that wrote it, which frees it when its next picture
//                     into memory replaces it; the window never frees it.
//   fname             Canon: the current file's name as the PC stores it (99 characters). Written
//                     by the Canon download; read by the window's debug output.
//   savedFileNames    names of the files of the last shot or movie, row 0 first. Written by the
//                     Canon download (row imagesPending), the Nikon delivery (row savedFileCount)
//                     and the Nikon movie transfer (row 0); cleared and read by the window.
//   evfCoord*,        Canon live view: the coordinate system and zoom rectangle of the last frame,
//   evfZoom*          written by Canon fetchLiveViewImage (Nikon writes evfZoom* from its frame
//                     header); read by the window to scale the focus frame.
//   afFrame*          the focus frame of the last live-view frame, afFrameValid 1 when in focus.
//                     Written by both live-view fetches, cleared by the window before each fetch.
//   liveViewOn        the window's flag that its live view runs. Written by the window only; read
//                     by the back ends (movie start and stop, the AF-area list), so it lives here,
//                     below the window.
//
// The live-view frame itself is brand state: Canon's memory stream is `liveViewStream`
// (canon/CanonState.h), released by the window through the facade after each frame; Nikon's
// buffer is `nikonLiveViewData` (nikon/NikonState.h), freed by the window with std::free.
#pragma once

#include <cstdint>
#include <functional>

extern std::int32_t fileto;
extern std::int32_t transfered;
extern std::int32_t imagesPerShot;
extern std::int32_t imagesPending;
extern std::int32_t downloadDone;
extern std::uint8_t* deliveredPicture;
extern std::int32_t deliveredSize;
extern char fname[100];
extern char savedFileNames[2][30];
extern std::int32_t evfCoordWidth;
extern std::int32_t evfCoordHeight;
extern std::int32_t evfZoomWidth;
extern std::int32_t evfZoomHeight;
extern std::int32_t afFrameValid;
extern std::int32_t afFrameLeft;
extern std::int32_t afFrameRight;
extern std::int32_t afFrameTop;
extern std::int32_t afFrameBottom;
extern int liveViewOn;

// Moves the transfer bar to `percent` (both brands' progress callbacks end here).
void showTransferProgress(int percent);

// Where the progress callbacks send the bar's new value (the main window installs its bar).
void setTransferProgressDisplay(std::function<void(int)> display);
