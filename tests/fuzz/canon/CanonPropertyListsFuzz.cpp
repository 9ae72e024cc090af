// The Canon property lists (ISO, image quality, white balance, live-view AF mode) read from a
// camera whose current value and allowed values come from the input, then a row written back.
//
// Input, front to back: list (1 byte, modulo 4); flags (1 byte: 1 the descriptor cannot be
// read, 2 the current value cannot be read); current value (u32); number of values (1 byte,
// modulo 129); the values (i32 each); the row to write (i32).
#include <cstring>
#include <iterator>

#include "canon/CanonState.h"
#include "fuzz/canon/FreshCanonCamera.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/Quiet.h"
#include "fuzz/common/WorkDirectory.h"
#include "shared/TransferState.h"
#include "sim/edsdk/EdsSim.h"

namespace {

struct ListUnderTest {
  EdsPropertyID property;
  void (CanonCamera::*load)();
  void (CanonCamera::*set)(std::int32_t);
  std::int32_t rows;
};

constexpr ListUnderTest kLists[] = {
    {kEdsPropIsoSpeed, &CanonCamera::loadIsoList, &CanonCamera::setIso, 50},
    {kEdsPropImageQuality, &CanonCamera::loadCompressionList, &CanonCamera::setCompression, 50},
    {kEdsPropWhiteBalance, &CanonCamera::loadWhiteBalanceList, &CanonCamera::setWhiteBalance, 24},
    {kEdsPropEvfAFMode, &CanonCamera::loadAFModeList, &CanonCamera::setAFMode, 11},
};

struct LoadedList {
  std::int32_t count;
  std::int32_t current;
};

LoadedList loaded(CanonCamera& camera, EdsPropertyID property) {
  switch (property) {
    case kEdsPropIsoSpeed: return {camera.isoCount, camera.isoCurrent};
    case kEdsPropImageQuality: return {camera.compressionCount, camera.compressionCurrent};
    case kEdsPropWhiteBalance: return {camera.whiteBalanceCount, camera.whiteBalanceCurrent};
    default: return {camera.afModeCount, camera.afModeCurrent};
  }
}

// Every text the window would show must be readable and end inside its row.
void expectReadableTexts(CanonCamera& camera, EdsPropertyID property, std::int32_t count) {
  for (std::int32_t row = 0; row < count; ++row) {
    switch (property) {
      case kEdsPropIsoSpeed:
        fuzz::expect(strnlen(camera.isoTextTable[row], 200) < 200, "ISO text without its end");
        break;
      case kEdsPropImageQuality:
        fuzz::expect(strnlen(camera.compressionTextTable[row], 200) < 200, "quality text without its end");
        break;
      case kEdsPropWhiteBalance:
        fuzz::expect(canonWhiteBalanceTexts[row] != nullptr && std::strlen(canonWhiteBalanceTexts[row]) < 200,
                     "white balance text missing");
        break;
      default:
        fuzz::expect(canonAFModeTexts[row] != nullptr && std::strlen(canonAFModeTexts[row]) < 200,
                     "AF mode text missing");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietBackEnd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const ListUnderTest& list = kLists[input.takeBelow(std::size(kLists))];
  const auto flags = input.take<std::uint8_t>();
  const auto currentValue = input.take<EdsUInt32>();
  const int valueCount = static_cast<int>(input.takeBelow(129));
  EdsInt32 values[128];
  for (int i = 0; i < valueCount; ++i) values[i] = input.take<EdsInt32>();
  const auto row = input.take<std::int32_t>();

  fuzz::WorkDirectory::instance().enter();
  {
    fuzz::FreshCanonCamera camera;
    EdsSimSetPropertyValue(0, list.property, currentValue);
    EdsSimSetPropertyDesc(0, list.property, values, valueCount);
    if (flags & 1) EdsSimFailCallFor("EdsGetPropertyDesc", list.property, kEdsErrInternal, 1);
    if (flags & 2) EdsSimFailCallFor("EdsGetPropertyData", list.property, kEdsErrInternal, 1);

    ((*camera).*list.load)();
    const LoadedList result = loaded(*camera, list.property);
    fuzz::expect(result.count >= 0 && result.count <= list.rows, "list count outside its table");
    fuzz::expect(result.current >= 0 && result.current <= result.count, "current row outside the list");
    expectReadableTexts(*camera, list.property, result.count);

    ((*camera).*list.set)(row);
  }
  fuzz::WorkDirectory::instance().leave();
  return 0;
}
