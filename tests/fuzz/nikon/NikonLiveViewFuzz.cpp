// The Nikon live view: images whose records, header and length come from the input, with the
// header skip of the camera type the input gives. The window's frame is read to its end after
// every fetch that brought one, and released before the next, as the window does.
//
// Input: the camera type (at start-up), then for each of up to three fetches: one byte (odd:
// fetch), the image record (result, array type, element size, element count) and the bytes
// (result, the bytes, changes to the record).
#include <cstdlib>

#include "fuzz/common/ReadAll.h"
#include "fuzz/common/WorkDirectory.h"
#include "fuzz/nikon/ScriptedNikon.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::prepareScriptedNikon();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  fuzz::withScriptedNikon(input, fuzz::scriptLiveView, [&input](NikonCamera& camera) {
    camera.startLiveView();
    liveViewOn = 1;
    for (int frame = 0; frame < 3 && input.takeBool(); ++frame) {
      std::free(nikonLiveViewData);
      nikonLiveViewData = nullptr;
      camera.fetchLiveViewImage();
      if (nikonLiveViewData == nullptr) continue;
      fuzz::expect(camera.liveViewSize >= 0, "negative frame length");
      fuzz::expect(camera.liveViewBuffer >= nikonLiveViewData, "frame before its image");
      fuzz::readAll(camera.liveViewBuffer, static_cast<std::size_t>(camera.liveViewSize));
      fuzz::expect(afFrameValid == 0 || afFrameValid == 1, "AF frame flag is neither set nor clear");
    }
    liveViewOn = 0;
    camera.stopLiveView();
  });
  return 0;
}
