// The camera's settings lists (ISO, compression, image size, white balance, live-view AF mode
// and area) read into the tables the window fills its lists from, their setters, contrast
// focusing and the battery level.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "nikon/MaidCommands.h"
#include "nikon/NikonCamera.h"
#include "shared/DiagnosticText.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

// Reads the enumeration of a capability and its element buffer. On success the buffer belongs
// to the caller (std::free) and `size` says how many bytes of it the module could fill.
std::uint8_t* readEnumeration(MaidObject* object, std::uint32_t capability, MaidEnum& enumeration, std::size_t& size,
                              std::int32_t* elementsSeen = nullptr) {
  if (!getCapability(object, capability, typeEnumRef, asParam(&enumeration))) return nullptr;
  const std::int64_t bytes = static_cast<std::int64_t>(enumeration.elementSize) * enumeration.elements;
  if (bytes < 0) return nullptr;
  // An empty list is still a list: keep one byte so that the buffer exists.
  auto* buffer = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(static_cast<std::size_t>(bytes), 1)));
  if (buffer == nullptr) return nullptr;
  if (elementsSeen != nullptr) {
    *elementsSeen = static_cast<std::int32_t>(std::min<std::uint32_t>(enumeration.elements, INT32_MAX));
  }
  enumeration.data = buffer;
  if (!getCapabilityArray(object, capability, typeEnumRef, asParam(&enumeration))) {
    std::free(buffer);
    return nullptr;
  }
  size = static_cast<std::size_t>(bytes);
  return buffer;
}

}  // namespace

std::int32_t NikonCamera::loadTextList(std::uint32_t capability, char* slots, std::size_t slotCount,
                                       std::size_t slotSize, std::int32_t& count, std::int32_t& current) {
  const MaidCapInfo* found = findCapability(sourceRecord, capability);
  if (found == nullptr || (found->operations & opGet) == 0) return 0;
  // A copy: events during the waits below may replace the table the entry lives in.
  const MaidCapInfo entry = *found;
  MaidEnum enumeration{};
  std::size_t size = 0;
  std::uint8_t* buffer = readEnumeration(sourceRecord->object, capability, enumeration, size);
  if (buffer == nullptr) return 0;

  debugPrintf("[%s]\n", entry.description);
  count = 0;
  // The texts lie back to back; a last one without its terminator ends at the buffer's end.
  const std::size_t end = std::min<std::size_t>(enumeration.elements, size);
  for (std::size_t offset = 0; offset < end && static_cast<std::size_t>(count) < slotCount;) {
    const char* text = reinterpret_cast<const char*>(buffer + offset);
    const std::size_t length = strnlen(text, end - offset);
    char shown[256];
    copyText(shown, text, length);
    debugPrintf("%2d. %s\n", count + 1, shown);
    copyText(slots + static_cast<std::size_t>(count) * slotSize, slotSize, text, length);
    ++count;
    offset += length + 1;
  }
  std::free(buffer);

  current = static_cast<std::int32_t>(enumeration.value + 1);
  debugPrintf("Current Setting: %d\n", current);
  return current;
}

std::int32_t NikonCamera::loadIsoList() {
  return loadTextList(capIsoSensitivity, isoTextTable[0], std::size(isoTextTable), sizeof isoTextTable[0], isoCount,
                      isoCurrent);
}

std::int32_t NikonCamera::loadCompressionList() {
  return loadTextList(capCompression, compressionTextTable[0], std::size(compressionTextTable),
                      sizeof compressionTextTable[0], compressionCount, compressionCurrent);
}

std::int32_t NikonCamera::loadImageSizeList() {
  return loadTextList(capImageSize, imageSizeTexts[0], std::size(imageSizeTexts), sizeof imageSizeTexts[0],
                      imageSizeCount, imageSizeCurrent);
}

std::int32_t NikonCamera::loadWhiteBalanceList() {
  return loadTextList(capWhiteBalance, whiteBalanceTexts[0], std::size(whiteBalanceTexts), sizeof whiteBalanceTexts[0],
                      whiteBalanceCount, whiteBalanceCurrent);
}

bool NikonCamera::setListIndex(std::uint32_t capability, std::int32_t index) {
  if (sourceRecord == nullptr) return false;
  return setCapability(sourceRecord->object, capability, typeUnsigned, static_cast<std::uint32_t>(index));
}

bool NikonCamera::setIso(std::int32_t index) { return setListIndex(capIsoSensitivity, index); }
bool NikonCamera::setCompression(std::int32_t index) { return setListIndex(capCompression, index); }
bool NikonCamera::setImageSize(std::int32_t index) { return setListIndex(capImageSize, index); }
bool NikonCamera::setWhiteBalance(std::int32_t index) { return setListIndex(capWhiteBalance, index); }

void NikonCamera::loadAFModeList() {
  const MaidCapInfo* found = findCapability(sourceRecord, capAFMode);
  if (found == nullptr || found->type != capTypeEnum || (found->operations & opGet) == 0) return;
  const MaidCapInfo entry = *found;  // the table may be replaced during the waits below
  MaidEnum enumeration{};
  std::size_t size = 0;
  std::int32_t elements = -1;
  std::uint8_t* buffer = readEnumeration(sourceRecord->object, capAFMode, enumeration, size, &elements);
  // The count is taken before the values are read, so it stands even when that read fails; it
  // never exceeds the table.
  if (elements >= 0) {
    nofafmode = std::min<std::int32_t>(elements, static_cast<std::int32_t>(std::size(afModeValues)));
  }
  if (buffer == nullptr) return;

  debugPrintf("[%s]\n", entry.description);
  debugPrintf("Current Setting: %ld\n", static_cast<long>(enumeration.value + 1));
  const std::int32_t readable = std::min<std::int32_t>(nofafmode, static_cast<std::int32_t>(size / 4));
  for (std::int32_t i = 0; i < readable; ++i) {
    std::uint32_t value = 0;
    std::memcpy(&value, buffer + 4 * i, sizeof value);
    debugPrintf("%d : %d : %s\n", i, static_cast<int>(value), afModeText(value));
    afModeValues[i] = value;
  }
  std::free(buffer);
  debugPrintf("0:%d 1:%d\n", static_cast<int>(afModeValues[0]), static_cast<int>(afModeValues[1]));
  afinde = static_cast<std::int32_t>(enumeration.value);
  debugPrintf("nofafmode:%d afinde:%d\n", nofafmode, afinde);
}

bool NikonCamera::setAFMode(std::int32_t index) {
  if (sourceRecord == nullptr) return false;
  // The module gets the enumeration as it describes it, with the chosen index as its value.
  MaidEnum enumeration{};
  if (!getCapability(sourceRecord->object, capAFMode, typeEnumRef, asParam(&enumeration))) enumeration = MaidEnum{};
  enumeration.value = static_cast<std::uint32_t>(index);
  enumeration.data = nullptr;
  return setCapability(sourceRecord->object, capAFMode, typeEnumRef, asParam(&enumeration));
}

void NikonCamera::loadAFArea() {
  const MaidCapInfo* entry = findCapability(sourceRecord, capAFArea);
  if (entry == nullptr || entry->type != capTypeUnsigned || (entry->operations & opGet) == 0) return;
  std::uint32_t value = 0;
  const bool read = getCapability(sourceRecord->object, capAFArea, typeUnsignedRef, asParam(&value));
  nofafarea = 3;
  // An area that could not be read selects no entry, so the window sends the camera nothing
  // instead of the zero it never read.
  afareainde = read ? static_cast<std::int32_t>(value) : -1;
  debugPrintf("nofafarea:%d afareainde:%d\n", nofafarea, afareainde);
}

bool NikonCamera::setAFArea(std::uint32_t value) {
  if (sourceRecord == nullptr) return false;
  return setCapability(sourceRecord->object, capAFArea, typeUnsigned, value);
}

void NikonCamera::contrastAF() {
  if (liveViewOn == 0 || sourceRecord == nullptr) return;
  if (!setCapability(sourceRecord->object, capContrastAF, typeUnsigned, 0)) {
    OutputDebugStringA("contrast AF command failed\n");
  }
}

std::int32_t NikonCamera::batteryLevel() {
  const MaidCapInfo* entry = findCapability(sourceRecord, capBatteryLevel);
  if (entry == nullptr || entry->type != capTypeInteger || (entry->operations & opGet) == 0) return 0;
  std::int32_t level = 0;
  if (!getCapability(sourceRecord->object, capBatteryLevel, typeIntegerRef, asParam(&level))) return 0;
  return level;
}
