// The Canon property lists: allowed values, their texts and the current position; setters by
// list row; the battery level.
#include <algorithm>
#include <iterator>

#include "canon/CanonCamera.h"
#include "canon/CanonState.h"
#include "canon/CanonTexts.h"
#include "shared/DiagnosticText.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

// Reads the property's current value and descriptor, then fills the list: the count is the
// descriptor's, clamped to its own values and to the rows the list holds; `makeRow` makes
// each row's text; the current position is 1-based, 0 when no row holds the current value.
template <typename MakeRow>
void loadList(EdsCameraRef camera, EdsPropertyID property, const char* descriptorError, EdsPropertyDesc& desc,
              std::int32_t listRows, std::int32_t& count, std::int32_t& current, MakeRow makeRow) {
  EdsDataType type = 0;
  EdsUInt32 size = 0;
  EdsUInt32 currentValue = 0;
  // A current value that could not be read matches no row, so the window selects nothing and
  // sends nothing, instead of taking the zero it never read for the camera's setting.
  bool currentRead = EdsGetPropertySize(camera, property, 0, &type, &size) == kEdsOk;
  currentRead = EdsGetPropertyData(camera, property, 0, std::min<EdsUInt32>(size, sizeof currentValue),
                                   &currentValue) == kEdsOk &&
                currentRead;

  if (EdsGetPropertyDesc(camera, property, &desc) != kEdsOk) OutputDebugStringA(descriptorError);
  count = std::clamp<std::int32_t>(desc.numElements, 0, std::min<std::int32_t>(std::size(desc.values), listRows));

  std::int32_t position = -1;
  for (std::int32_t row = 0; row < count; ++row) {
    if (currentRead && static_cast<EdsUInt32>(desc.values[row]) == currentValue) position = row;
    makeRow(row, desc.values[row]);
  }
  current = position + 1;
}

void setRow(EdsCameraRef camera, EdsPropertyID property, const EdsPropertyDesc& desc, std::int32_t count,
            std::int32_t row) {
  if (row < 0 || row >= count) return;
  const EdsInt32 value = desc.values[row];
  EdsSetPropertyData(camera, property, 0, sizeof value, &value);
}

}  // namespace

void CanonCamera::loadIsoList() {
  loadList(camera, kEdsPropIsoSpeed, "error at EdsGetPropertyDesc\n", isoDesc, std::size(isoTextTable), isoCount,
           isoCurrent, [this](std::int32_t row, EdsInt32 value) {
             copyText(isoTextTable[row], canon::isoText(static_cast<std::uint32_t>(value)));
           });
}

void CanonCamera::loadCompressionList() {
  loadList(camera, kEdsPropImageQuality, "error at EdsGetPropertyDesc ImageQuality\n", compressionDesc,
           std::size(compressionTextTable), compressionCount, compressionCurrent,
           [this](std::int32_t row, EdsInt32 value) {
             debugPrintf("%d : %lx", row, static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
             canon::formatQualityText(static_cast<std::uint32_t>(value), compressionTextTable[row]);
           });
}

void CanonCamera::loadWhiteBalanceList() {
  loadList(camera, kEdsPropWhiteBalance, "error at EdsGetPropertyDesc WhiteBalance\n", whiteBalanceDesc,
           std::size(canonWhiteBalanceTexts), whiteBalanceCount, whiteBalanceCurrent,
           [](std::int32_t row, EdsInt32 value) { canonWhiteBalanceTexts[row] = canon::whiteBalanceText(value); });
}

void CanonCamera::loadAFModeList() {
  loadList(camera, kEdsPropEvfAFMode, "error at EdsGetPropertyDesc\n", afModeDesc, std::size(canonAFModeTexts),
           afModeCount, afModeCurrent,
           [](std::int32_t row, EdsInt32 value) { canonAFModeTexts[row] = canon::afModeText(value); });
}

void CanonCamera::setIso(std::int32_t row) { setRow(camera, kEdsPropIsoSpeed, isoDesc, isoCount, row); }

void CanonCamera::setCompression(std::int32_t row) {
  setRow(camera, kEdsPropImageQuality, compressionDesc, compressionCount, row);
}

void CanonCamera::setWhiteBalance(std::int32_t row) {
  setRow(camera, kEdsPropWhiteBalance, whiteBalanceDesc, whiteBalanceCount, row);
}

void CanonCamera::setAFMode(std::int32_t row) { setRow(camera, kEdsPropEvfAFMode, afModeDesc, afModeCount, row); }

std::int32_t CanonCamera::batteryLevel() {
  EdsUInt32 level = 0;
  if (EdsGetPropertyData(camera, kEdsPropBatteryLevel, 0, sizeof level, &level) != kEdsOk) return 0;
  return static_cast<std::int32_t>(level);
}
