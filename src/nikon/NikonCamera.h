// The Nikon back end: one camera source of a MAID module found in the current directory.
// The camera facade derives from it (second base) and reads its fields directly.
#pragma once

#include <cstdint>

#include "nikon/MaidTree.h"
#include "nikon/NikonState.h"

class NikonCamera {
 public:
  // Loads the module, opens the module object and the first camera source; never fails
  // outwards: nikonPresent tells whether a camera was found.
  NikonCamera();
  // Closes the object tree and releases the module. Not virtual: the facade is never deleted
  // through this base.
  ~NikonCamera();
  NikonCamera(const NikonCamera&) = delete;
  NikonCamera& operator=(const NikonCamera&) = delete;

  virtual char (*isoTexts())[200];
  virtual char (*compressionTexts())[200];
  virtual char* cameraName();

  // Lists: each load returns the current entry (1-based) or 0; each set takes a 0-based index.
  std::int32_t loadIsoList();
  std::int32_t loadCompressionList();
  std::int32_t loadImageSizeList();
  std::int32_t loadWhiteBalanceList();
  bool setIso(std::int32_t index);
  bool setCompression(std::int32_t index);
  bool setImageSize(std::int32_t index);
  bool setWhiteBalance(std::int32_t index);
  void loadAFModeList();
  bool setAFMode(std::int32_t index);
  void loadAFArea();
  bool setAFArea(std::uint32_t value);
  // A contrast focus command, only while the window's live view runs.
  void contrastAF();
  // The level the camera reports, or 0 when it cannot be read.
  std::int32_t batteryLevel();

  // Capture into files (fileto 1) or into memory (deliveredPicture); captureSucceeded tells.
  void captureToFile();
  void captureToMemory();
  // The Nikon halves of the two-camera shot: release into the camera's memory, then fetch into
  // files after the Canon capture.
  void releaseForBoth();
  void downloadForBoth();

  void startLiveView();
  void stopLiveView();
  void fetchLiveViewImage();
  void startMovie();
  // Returns after the movie was written to MovieDataNNN.mov (or the attempt failed); transfered
  // is 1 afterwards either way.
  void stopMovie();

  RefObj* moduleRecord = nullptr;
  RefObj* sourceRecord = nullptr;
  std::uint8_t* liveViewBuffer = nullptr;
  std::int32_t liveViewSize = 0;
  char cameraNameText[80] = {};
  char isoTextTable[50][200] = {};
  std::int32_t isoCount = 0;
  std::int32_t isoCurrent = 0;
  char compressionTextTable[50][200] = {};
  std::int32_t compressionCount = 0;
  std::int32_t compressionCurrent = 0;
  std::int32_t imageSizeCurrent = 0;
  std::int32_t imageSizeCount = 0;
  std::int32_t captureSucceeded = 0;
  std::int32_t whiteBalanceCount = 0;
  std::int32_t whiteBalanceCurrent = 0;
  std::int32_t nofafmode = 0;
  std::int32_t afinde = 0;
  std::int32_t nofafarea = 0;
  std::int32_t afareainde = 0;
  std::int32_t nikonPresent = 0;

 private:
  bool openModule();
  void openFirstSource();
  // Releases the library, then everything the program kept for it, then the records.
  void releaseModule();

  std::int32_t loadTextList(std::uint32_t capability, char* slots, std::size_t slotCount, std::size_t slotSize,
                            std::int32_t& count, std::int32_t& current);
  bool setListIndex(std::uint32_t capability, std::int32_t index);

  // How one pass of a download ended: the shot's own picture arrived, a picture owed to an
  // earlier shot was taken (arrived or not), a step failed, or no item came.
  enum class Pass { own, late, failed, noItem };
  void releaseAndDownload();
  void download();
  Pass downloadOne();
  bool switchUnsignedCapability(std::uint32_t capability, std::uint32_t value, const char* refusedText,
                                const char* doneText);
  bool transferMovie();
};
