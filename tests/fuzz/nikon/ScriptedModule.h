// An in-process MAID module for the fuzz targets: one camera whose answers in the chosen areas
// come from the fuzz input, and are those of a plain, well-behaved camera everywhere else. The
// Nikon back end reaches it through a module file it finds and loads as it would a vendor
// module (ScriptedModuleFile.cpp), so the back end's own code does all the reading.
//
// A scripted answer never writes more into a buffer of the program than the program said the
// buffer holds (a module cannot do better than trust its caller), but the counts and sizes it
// reports are the input's, also when they contradict what it wrote. An answer that the
// exhausted input cannot give is a failure, so every loop the input drives ends.
#pragma once

#include <cstdint>

#include "fuzz/common/FuzzInput.h"
#include "maid/Maid.h"

namespace fuzz {

enum ScriptedArea : std::uint32_t {
  // Capability counts and tables, camera name and type.
  scriptTables = 1u << 0,
  // Events and user requests delivered at polls; opening a child may fail.
  scriptEvents = 1u << 1,
  // How commands complete: in the call, after polls, never, or after a failing poll.
  scriptCompletion = 1u << 2,
  // The four packed-text lists.
  scriptTextLists = 1u << 3,
  // The AF mode enumeration, the AF area and the battery level.
  scriptAFMode = 1u << 4,
  // The camera type and the live view image records and bytes.
  scriptLiveView = 1u << 5,
  // The items the source lists and the data kinds of an item.
  scriptItems = 1u << 6,
  // The data callback calls of an acquire, with progress.
  scriptDelivery = 1u << 7,
  // The movie's size and its pieces.
  scriptMovie = 1u << 8,
};

// A new camera for one input; `input` must outlive it.
void beginScriptedCamera(FuzzInput& input, std::uint32_t areas);
// Forgets every object, callback and pending command: the back end has closed or released them.
void endScriptedCamera();

std::int32_t scriptedEntryPoint(MaidObject* object, std::uint32_t command, std::uint32_t param,
                                std::uint32_t dataType, MaidParam data, MaidCompletionProc completion,
                                MaidRef completionRef);

}  // namespace fuzz
