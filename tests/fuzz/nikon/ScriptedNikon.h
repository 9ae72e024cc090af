// Runs the Nikon back end against the scripted camera for one fuzz input: the module file is
// in the work folder, where the back end finds it; the waits are short, and the program-wide
// state is as at start-up.
#pragma once

#include <cstdint>
#include <functional>

#include "fuzz/common/FuzzInput.h"
#include "fuzz/nikon/ScriptedModule.h"
#include "nikon/NikonCamera.h"

namespace fuzz {

// Once per process, from LLVMFuzzerInitialize.
void prepareScriptedNikon();

// Opens the back end on a scripted camera (answers in `areas` from `input`), runs `use` when a
// camera was found, and closes the back end again.
void withScriptedNikon(FuzzInput& input, std::uint32_t areas, const std::function<void(NikonCamera&)>& use);

}  // namespace fuzz
