/*
 * Defines the Canon back end's shared variables in their empty starting state and passes download
 * percentages to the progress display.
 */
#include "canon/CanonState.h"

#include "shared/TransferState.h"

const char* canonWhiteBalanceTexts[24] = {};
const char* canonAFModeTexts[11] = {};
EdsStreamRef liveViewStream = nullptr;
std::uint32_t savedOutputDevice = 0;
bool movieMode = false;

EdsError EDSAPI onDownloadProgress(EdsUInt32 percent, EdsVoid*, EdsBool*) {
  showTransferProgress(static_cast<int>(percent));
  return kEdsOk;
}
