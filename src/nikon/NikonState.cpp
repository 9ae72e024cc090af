#include "nikon/NikonState.h"

#include <iterator>

#include "shared/TransferState.h"

char imageSizeTexts[3][30] = {};
char whiteBalanceTexts[15][20] = {};
std::uint32_t afModeValues[3] = {};
std::uint32_t cameratype = 0;
std::uint8_t* nikonLiveViewData = nullptr;
volatile std::sig_atomic_t cancelRequested = 0;
std::int32_t savedFileCount = 0;
bool g_bFileRemoved = false;

namespace {
constexpr char afModeTable[5][8] = {"AF-S", "NA", "AF-F", "MF(fix)", "MF"};
}

const char* afModeText(std::uint32_t value) {
  // The camera may report modes the table does not know; show that rather than nothing.
  return value < std::size(afModeTable) ? afModeTable[value] : "unknown";
}

void MAIDAPI onProgress(std::uint32_t, std::uint32_t, void*, std::uint32_t done, std::uint32_t total) {
  if (total == 0 || done == 0) return;
  // 64-bit arithmetic: 50 x done cannot overflow for any 32-bit count.
  const std::uint64_t c = (50ull * done + total - 1) / total;
  showTransferProgress(static_cast<int>(2 * c));
}
