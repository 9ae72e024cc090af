// The Nikon live-view AF mode enumeration, AF area and battery level read from a camera whose
// answers come from the input, then a mode and an area written back.
//
// Input: the scripted camera's answers (ScriptedValues.cpp) in the order the back end asks:
// the AF mode enumeration and its values, the AF mode to write (i32) and the camera's answers
// to it, the AF area, the area to write (u32), the battery level.
#include <cstring>
#include <iterator>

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
  fuzz::withScriptedNikon(input, fuzz::scriptAFMode, [&input](NikonCamera& camera) {
    camera.loadAFModeList();
    fuzz::expect(camera.nofafmode >= 0 && camera.nofafmode <= static_cast<std::int32_t>(std::size(afModeValues)),
                 "AF mode count outside its table");
    // The window names every listed mode.
    for (std::int32_t i = 0; i < camera.nofafmode; ++i) {
      fuzz::expect(std::strlen(afModeText(afModeValues[i])) < 16, "AF mode without a name");
    }
    camera.setAFMode(input.take<std::int32_t>());
    camera.loadAFArea();
    camera.setAFArea(input.take<std::uint32_t>());
    camera.batteryLevel();
    liveViewOn = 1;
    camera.contrastAF();
  });
  return 0;
}
