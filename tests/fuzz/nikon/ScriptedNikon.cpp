#include "fuzz/nikon/ScriptedNikon.h"

#include <filesystem>

#include "fuzz/common/Quiet.h"
#include "fuzz/common/WorkDirectory.h"
#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"
#include "shared/TransferState.h"
#include "support/ProgramState.h"
#include "win32/Win32.h"

namespace fuzz {
namespace {

constexpr const char* kModuleName = "ScriptedCamera.md3";

void startRun() {
  win32::resetMessageQueue();
  NikonWaitLimits::commandWaitMs = 5;
  NikonWaitLimits::itemWaitMs = 0;
  NikonWaitLimits::deliveryWaitMs = 0;
  NikonWaitLimits::emptyMoviePieces = 8;
  testsupport::resetProgramState();
  imagesPerShot = 1;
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
  startRun();
  beginScriptedCamera(input, areas);
  work.enter();
  {
    OpenNikon nikon;
    if (nikon.camera.nikonPresent == 1) use(nikon.camera);
  }
  work.leave();
  endScriptedCamera();
  testsupport::resetProgramState();
}

}  // namespace fuzz
