// The one function a MAID module exports.
#include "sim/maid/MaidSim.h"
#include "sim/maid/Module.h"

extern "C" MAIDSIM_EXPORT std::int32_t MAIDAPI MAIDEntryPoint(MaidObject* object, std::uint32_t command, std::uint32_t param,
                                                      std::uint32_t dataType, MaidParam data,
                                                      MaidCompletionProc completion, MaidRef completionRef) {
  maid_sim::Module& module = maid_sim::theModule();
  // Takes the same lock as the control functions, so a test's change never lands in the middle of
  // a call. It is held until entryPoint has returned its result.
  std::lock_guard lock(module.mutex());
  return module.entryPoint({object, command, param, dataType, data, completion, completionRef});
}
