// Nikon captures from a camera whose new items, their data kinds and the deliveries of their
// data (file and line descriptions with pieces, progress) come from the input, and whose
// commands complete when the input says.
//
// Input: how (1 byte: modulo 3, to files, into memory, or the two-camera release and
// download), pictures per shot (1 byte, modulo 3), then the scripted camera's answers in the
// order the back end asks (ScriptedValues.cpp, ScriptedPieces.h, ScriptedModule.cpp).
#include "fuzz/common/WorkDirectory.h"
#include "fuzz/nikon/NikonExpectations.h"
#include "fuzz/nikon/ScriptedNikon.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::prepareScriptedNikon();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint32_t how = input.takeBelow(3);
  const auto pictures = static_cast<std::int32_t>(input.takeBelow(3));
  const std::uint32_t areas = fuzz::scriptItems | fuzz::scriptDelivery | fuzz::scriptCompletion;
  fuzz::withScriptedNikon(input, areas, [how, pictures](NikonCamera& camera) {
    imagesPerShot = pictures;
    // Messages already queued let each wait for the delivery look at the transfer at once.
    for (int i = 0; i < 4; ++i) win32::postToUiThread([] {});
    if (how == 0) {
      camera.captureToFile();
    } else if (how == 1) {
      camera.captureToMemory();
    } else {
      camera.releaseForBoth();
      fileto = 1;
      transfered = 0;
      camera.downloadForBoth();
    }
    fuzz::expect(camera.captureSucceeded == 0 || camera.captureSucceeded == 1, "capture outcome undefined");
    fuzz::expectSavedFiles();
    if (fileto == 0) fuzz::expectDeliveredPicture();
  });
  return 0;
}
