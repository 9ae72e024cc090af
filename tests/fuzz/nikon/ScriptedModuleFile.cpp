// The module file the Nikon back end finds in its current directory and loads like a vendor
// module. Its entry point hands every call to the entry point of the fuzz target that loaded it
// first (through ScriptedModuleFile_Attach), so the scripted camera runs inside that target.
#include "maid/Maid.h"

namespace {
MaidEntryPointProc attached = nullptr;
}  // namespace

extern "C" __attribute__((visibility("default"))) void ScriptedModuleFile_Attach(MaidEntryPointProc entry) {
  attached = entry;
}

extern "C" __attribute__((visibility("default"))) std::int32_t MAIDEntryPoint(
    MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType, MaidParam data,
    MaidCompletionProc completion, MaidRef completionRef) {
  if (attached == nullptr) return resultNotInitialized;
  return attached(object, command, param, dataType, data, completion, completionRef);
}
