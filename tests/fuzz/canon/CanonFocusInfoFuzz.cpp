// The Canon live-view fetch with a focus-information record from the input: the fetch looks for
// the first selected point in focus among the points the record says it holds.
//
// Input: the record itself (image rectangle, number of points, 600 points of 32 bytes), as
// much of it as the input holds; the rest is zero.
#include "canon/CanonState.h"
#include "fuzz/canon/FreshCanonCamera.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/Quiet.h"
#include "fuzz/common/WorkDirectory.h"
#include "shared/TransferState.h"
#include "sim/edsdk/EdsSim.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietBackEnd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  static EdsFocusInfo focus;
  input.takeBytes(&focus, sizeof focus);

  fuzz::WorkDirectory::instance().enter();
  {
    fuzz::FreshCanonCamera camera;
    EdsSimSetFocusInfo(0, &focus);
    // Without the PC as output device no frame is ever ready: the fetch gives up after its
    // attempts (the sleeps return at once) and goes on to the focus points.
    camera->fetchLiveViewImage();
    fuzz::expect(afFrameValid == 0 || afFrameValid == 1, "AF frame flag is neither set nor clear");
    if (liveViewStream != nullptr) EdsRelease(liveViewStream);
    liveViewStream = nullptr;
  }
  fuzz::WorkDirectory::instance().leave();
  return 0;
}
