// The Nikon packed-text lists (ISO, compression, image size, white balance) read from a camera
// whose enumeration records and text bytes come from the input, then an entry written back.
//
// Input: the scripted camera's answers (ScriptedValues.cpp), in the order the back end asks:
// for each list the enumeration (result, array type, current index, element size, byte count),
// then its bytes (result, the bytes, changes to the record); last the four indexes to write.
#include <iterator>

#include "fuzz/nikon/NikonExpectations.h"
#include "fuzz/nikon/ScriptedNikon.h"
#include "nikon/NikonState.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::prepareScriptedNikon();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  fuzz::withScriptedNikon(input, fuzz::scriptTextLists, [&input](NikonCamera& camera) {
    camera.loadIsoList();
    fuzz::expectTextSlots(camera.isoTextTable[0], camera.isoCount, std::size(camera.isoTextTable),
                          sizeof camera.isoTextTable[0]);
    camera.loadCompressionList();
    fuzz::expectTextSlots(camera.compressionTextTable[0], camera.compressionCount,
                          std::size(camera.compressionTextTable), sizeof camera.compressionTextTable[0]);
    camera.loadImageSizeList();
    fuzz::expectTextSlots(imageSizeTexts[0], camera.imageSizeCount, std::size(imageSizeTexts),
                          sizeof imageSizeTexts[0]);
    camera.loadWhiteBalanceList();
    fuzz::expectTextSlots(whiteBalanceTexts[0], camera.whiteBalanceCount, std::size(whiteBalanceTexts),
                          sizeof whiteBalanceTexts[0]);
    camera.setIso(input.take<std::int32_t>());
    camera.setCompression(input.take<std::int32_t>());
    camera.setImageSize(input.take<std::int32_t>());
    camera.setWhiteBalance(input.take<std::int32_t>());
  });
  return 0;
}
