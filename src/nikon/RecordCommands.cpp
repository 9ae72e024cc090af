// Processes and array reads on an opened object, by its capability table.
#include "nikon/RecordCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"

ProcessEnd runProcess(RefObj* record, std::uint32_t capability) {
  if (findCapability(record, capability) == nullptr) return ProcessEnd::failed;
  CommandCompletion completion;
  if (!completion.ready()) return ProcessEnd::failed;
  if (!startCapability(record->object, capability, onCommandComplete, completion.issue())) return ProcessEnd::failed;
  switch (waitForCompletion(record->object, completion.counter(), 1)) {
    case WaitEnd::completed: return completion.result() >= 0 ? ProcessEnd::completed : ProcessEnd::failed;
    case WaitEnd::objectGone: return ProcessEnd::failed;
    // As for call-and-wait, a failing poll ends the wait before the process is known to have
    // completed: it did not succeed, though it may still.
    case WaitEnd::pollFailed:
    case WaitEnd::timedOut: return ProcessEnd::gaveUp;
  }
  return ProcessEnd::failed;
}

bool startProcessAndWait(RefObj* record, std::uint32_t capability) {
  return runProcess(record, capability) == ProcessEnd::completed;
}

bool fetchArrayCapability(RefObj* record, std::uint32_t capability, MaidArray* array) {
  const MaidCapInfo* found = findCapability(record, capability);
  if (found == nullptr || found->type != capTypeArray) return false;
  const MaidCapInfo entry = *found;  // the table may be replaced during the waits below
  if ((entry.operations & opGet) == 0) return false;
  if (callAndWait(record->object, commandGet, capability, typeArrayRef, asParam(array)) != resultNoError) return false;
  if ((entry.operations & opGetArray) == 0) return false;
  const std::size_t bytes = static_cast<std::size_t>(array->elementSize) * array->elements;
  array->data = std::malloc(std::max<std::size_t>(bytes, 1));
  if (array->data == nullptr) return false;
  // A size reported with the data that exceeds the buffer cannot have been written into it.
  if (callAndWait(record->object, commandGetArray, capability, typeArrayRef, asParam(array)) != resultNoError ||
      static_cast<std::size_t>(array->elementSize) * array->elements > bytes) {
    std::free(array->data);
    array->data = nullptr;
    return false;
  }
  std::printf("[%s]\n", entry.description);
  return true;
}
