// Stopping a Nikon movie and bringing it to MovieDataNNN.mov, from a camera whose item list,
// data kinds, movie size and pieces (with their read sizes and results) come from the input,
// and whose commands complete when the input says.
//
// Input: options (1 byte: 1 the window's live view runs, 2 Ctrl+C was pressed before the
// transfer), then the scripted camera's answers in the order the back end asks
// (ScriptedValues.cpp, ScriptedModule.cpp for completions).
#include "fuzz/common/WorkDirectory.h"
#include "fuzz/nikon/NikonExpectations.h"
#include "fuzz/nikon/ScriptedNikon.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::prepareScriptedNikon();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const auto options = input.take<std::uint8_t>();
  const std::uint32_t areas = fuzz::scriptMovie | fuzz::scriptItems | fuzz::scriptCompletion;
  fuzz::withScriptedNikon(input, areas, [options](NikonCamera& camera) {
    liveViewOn = options & 1;
    camera.startMovie();
    if (options & 2) cancelRequested = 1;
    camera.stopMovie();
    fuzz::expect(transfered == 1, "the movie wait would not end");
    fuzz::expectSavedFiles();
    fuzz::expect(fuzz::WorkDirectory::instance().writtenFiles().size() <= 1, "more than one movie file");
  });
  return 0;
}
