#include "fuzz/nikon/ScriptedNikon.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "fuzz/common/Quiet.h"
#include "fuzz/common/WorkDirectory.h"
#include "nikon/MaidCommands.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace fuzz {
namespace {

constexpr const char* kModuleName = "ScriptedCamera.md3";

void resetProgramState() {
  win32::resetMessageQueue();
  NikonWaitLimits::commandPolls = 6;
  NikonWaitLimits::itemWaitMs = 0;
  NikonWaitLimits::deliveryWaitMs = 0;
  NikonWaitLimits::emptyMoviePieces = 8;
  fileto = 0;
  transfered = 0;
  imagesPerShot = 1;
  deliveredPicture = nullptr;
  deliveredSize = 0;
  std::fill(&savedFileNames[0][0], &savedFileNames[0][0] + sizeof savedFileNames, '\0');
  std::fill(&imageSizeTexts[0][0], &imageSizeTexts[0][0] + sizeof imageSizeTexts, '\0');
  std::fill(&whiteBalanceTexts[0][0], &whiteBalanceTexts[0][0] + sizeof whiteBalanceTexts, '\0');
  std::fill(std::begin(afModeValues), std::end(afModeValues), 0u);
  evfZoomWidth = evfZoomHeight = afFrameValid = 0;
  liveViewOn = 0;
  savedFileCount = 0;
  g_bFileRemoved = false;
  cancelRequested = 0;
  cameratype = 0;
  // The window releases the last live view image before anything else.
  std::free(nikonLiveViewData);
  nikonLiveViewData = nullptr;
}

// The back end as the facade holds it: a member, constructed and destroyed in place.
struct OpenNikon {
  NikonCamera camera;
};

}  // namespace

void prepareScriptedNikon() {
  quietBackEnd();
  WorkDirectory& work = WorkDirectory::instance();
  const std::filesystem::path module = std::filesystem::path(work.path()) / kModuleName;
  std::filesystem::copy_file(SCRIPTED_MODULE_PATH, module, std::filesystem::copy_options::overwrite_existing);
  work.keep(kModuleName);
  // Loaded here from the very file the back end will load, so both reach the same instance;
  // it stays loaded for the whole run.
  HMODULE library = LoadLibraryA(module.c_str());
  auto attach = reinterpret_cast<void (*)(MaidEntryPointProc)>(GetProcAddress(library, "ScriptedModuleFile_Attach"));
  expect(attach != nullptr, "the scripted module file cannot be loaded");
  attach(&scriptedEntryPoint);
}

void withScriptedNikon(FuzzInput& input, std::uint32_t areas, const std::function<void(NikonCamera&)>& use) {
  WorkDirectory& work = WorkDirectory::instance();
  resetProgramState();
  beginScriptedCamera(input, areas);
  work.enter();
  {
    OpenNikon nikon;
    if (nikon.camera.nikonPresent == 1) use(nikon.camera);
  }
  work.leave();
  endScriptedCamera();
  std::free(nikonLiveViewData);
  nikonLiveViewData = nullptr;
}

}  // namespace fuzz
