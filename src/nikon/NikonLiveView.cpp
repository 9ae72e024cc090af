// Live view: switching the camera's live view, and fetching one image at a time with the focus
// frame's size and state taken from its header.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "nikon/MaidCommands.h"
#include "nikon/NikonCamera.h"
#include "nikon/RecordCommands.h"
#include "shared/DiagnosticText.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

// Header fields of a live view image (big-endian 16-bit values, one state byte).
constexpr std::size_t widthNumeratorAt = 8;
constexpr std::size_t heightNumeratorAt = 10;
constexpr std::size_t widthDenominatorAt = 12;
constexpr std::size_t heightDenominatorAt = 14;
constexpr std::size_t focusWidthAt = 24;
constexpr std::size_t focusHeightAt = 26;
constexpr std::size_t focusStateAt = 48;
constexpr std::size_t headerFieldsEnd = focusStateAt + 1;
constexpr std::uint32_t typeWithLongHeader = 69;
constexpr std::uint32_t longHeaderSkip = 384;

std::uint32_t bigEndian16(const std::uint8_t* image, std::size_t at) {
  return static_cast<std::uint32_t>(image[at]) << 8 | image[at + 1];
}

}  // namespace

bool NikonCamera::switchUnsignedCapability(std::uint32_t capability, std::uint32_t value, const char* refusedText,
                                           const char* doneText) {
  const MaidCapInfo* entry = findCapability(sourceRecord, capability);
  if (entry == nullptr) {
    OutputDebugStringA("getcapinfo failed\n");
    return false;
  }
  if (entry->type != capTypeUnsigned || !capabilityAllows(sourceRecord, capability, opGet)) return false;
  std::uint32_t current = 0;
  if (!getCapability(sourceRecord->object, capability, typeUnsignedRef, asParam(&current))) return false;
  if (!capabilityAllows(sourceRecord, capability, opSet)) {
    OutputDebugStringA(refusedText);
    return false;
  }
  if (!setCapability(sourceRecord->object, capability, typeUnsigned, value)) return false;
  OutputDebugStringA(doneText);
  return true;
}

void NikonCamera::startLiveView() { switchUnsignedCapability(capLiveView, 1, "error in liveviewon\n", "LiveViewOn!\n"); }

void NikonCamera::stopLiveView() {
  switchUnsignedCapability(capLiveView, 0, "error in liveviewOff\n", "LiveViewOff!\n");
}

void NikonCamera::fetchLiveViewImage() {
  const std::uint32_t skip = cameratype == typeWithLongHeader ? longHeaderSkip : 0;
  MaidArray array{};
  bool fetched = fetchArrayCapability(sourceRecord, capLiveViewImage, &array);
  auto* image = static_cast<std::uint8_t*>(array.data);
  std::uint32_t length = 0;
  if (fetched) {
    // The image is taken to be `elements` bytes long, but never longer than its buffer.
    length = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(array.elements, static_cast<std::uint64_t>(array.elementSize) * array.elements));
    // An image too short for its header or with a zero scale cannot be shown: a failed fetch.
    fetched = length >= std::max<std::uint32_t>(skip, headerFieldsEnd) &&
              bigEndian16(image, widthDenominatorAt) != 0 && bigEndian16(image, heightDenominatorAt) != 0;
    if (!fetched) std::free(image);
  }
  if (!fetched) {
    OutputDebugStringA("can't download live view data");
    return;
  }

  nikonLiveViewData = image;
  evfZoomWidth = static_cast<std::int32_t>(bigEndian16(image, focusWidthAt) * bigEndian16(image, widthNumeratorAt) /
                                           bigEndian16(image, widthDenominatorAt));
  evfZoomHeight = static_cast<std::int32_t>(bigEndian16(image, focusHeightAt) *
                                            bigEndian16(image, heightNumeratorAt) /
                                            bigEndian16(image, heightDenominatorAt));
  afFrameValid = image[focusStateAt] == 2 ? 1 : 0;
  liveViewBuffer = image + skip;
  liveViewSize = static_cast<std::int32_t>(length - skip);
}
