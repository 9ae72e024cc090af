// The Nikon back end from start-up to shutdown on a camera whose capability counts and tables
// (with table changes in between), camera name and type come from the input, while events
// and user requests arrive at the input's polls and commands complete when the input says:
// every list, setter, live view, capture and movie operation then runs over those tables.
//
// Input: the scripted camera's answers in the order the back end asks (ScriptedTables.cpp,
// ScriptedModule.cpp, ScriptedValues.cpp).
#include <cstdlib>
#include <cstring>
#include <iterator>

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
  const std::uint32_t areas = fuzz::scriptTables | fuzz::scriptEvents | fuzz::scriptCompletion;
  fuzz::withScriptedNikon(input, areas, [](NikonCamera& camera) {
    fuzz::expect(strnlen(camera.cameraNameText, sizeof camera.cameraNameText) < sizeof camera.cameraNameText,
                 "camera name without its end");
    camera.loadIsoList();
    fuzz::expectTextSlots(camera.isoTextTable[0], camera.isoCount, std::size(camera.isoTextTable),
                          sizeof camera.isoTextTable[0]);
    camera.loadCompressionList();
    camera.loadImageSizeList();
    camera.loadWhiteBalanceList();
    camera.loadAFModeList();
    camera.loadAFArea();
    camera.batteryLevel();
    camera.setIso(1);
    camera.setAFMode(1);

    camera.startLiveView();
    liveViewOn = 1;
    camera.contrastAF();
    camera.fetchLiveViewImage();
    std::free(nikonLiveViewData);
    nikonLiveViewData = nullptr;
    liveViewOn = 0;
    camera.stopLiveView();

    for (int i = 0; i < 4; ++i) win32::postToUiThread([] {});
    camera.captureToMemory();
    fuzz::expectDeliveredPicture();
    camera.startMovie();
    camera.stopMovie();
    fuzz::expectSavedFiles();
  });
  return 0;
}
