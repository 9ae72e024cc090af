// The one function the module exports. The program calls it on its own thread only; the bodies'
// threads never call into the program.
#include "Module.h"

extern "C" __attribute__((visibility("default"))) std::int32_t MAIDAPI MAIDEntryPoint(
    MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType, MaidParam data,
    MaidCompletionProc completion, MaidRef completionRef) {
  return vnikon::theModule().entryPoint({object, command, param, dataType, data, completion, completionRef});
}
