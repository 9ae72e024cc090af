// Issuing module commands: call-and-wait polling while pending (soon at first, then every 10 ms),
// capability reads and writes, starts, and the completion callback that ends a wait.
#include "nikon/MaidCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "nikon/MaidTree.h"
#include "nikon/ModuleFile.h"
#include "nikon/StagedData.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

bool isAcceptedStartResult(std::int32_t result) {
  return result == resultNoError || result == resultPending || result == resultOrphanedChildren ||
         result == resultCaptureAbortedByButton || result == resultNoMoreImages ||
         result == resultStartedWithWarning;
}

std::int32_t callEntryPoint(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType,
                            MaidParam data, MaidCompletionProc completion, MaidRef reference) {
  if (maidEntryPoint == nullptr) return resultNotInitialized;
  return maidEntryPoint(object, command, param, dataType, data, completion, reference);
}

}  // namespace

CompletionRecord* newCompletionRecord(std::int32_t* counter, std::int32_t* finalResult, DeliveryRecord* delivery) {
  auto* record = static_cast<CompletionRecord*>(std::malloc(sizeof(CompletionRecord)));
  if (record == nullptr) return nullptr;
  *record = CompletionRecord{counter, 0, delivery, finalResult};
  return record;
}

bool failedAtCompletion(std::int32_t callResult, std::int32_t finalResult) {
  return (callResult == resultNoError || callResult == resultPending) && finalResult < 0;
}

bool openObject(MaidObject* parent, std::uint32_t childId, MaidObject* child) {
  return callEntryPoint(parent, commandOpen, childId, typeObjectRef, asParam(child), nullptr, nullptr) == resultNoError;
}

namespace {

std::int32_t poll(MaidObject* object) { return callEntryPoint(object, commandPollAsync, 0, typeNone, 0, nullptr, nullptr); }

bool pollSucceeded(std::int32_t result) { return result == resultNoError || result == resultPending; }

// A module answers most commands within milliseconds: 10 ms after every pending poll would
// cost each command far more than its own work. Long waits (a shutter, a transfer) still poll
// every 10 ms.
DWORD pauseAfterPendingPoll(std::uint32_t pendingPolls) { return pendingPolls >= 4 ? 10 : DWORD{1} << pendingPolls; }

}  // namespace

bool pollAsync(MaidObject* object) { return pollSucceeded(poll(object)); }

WaitEnd waitForCompletion(MaidObject* object, const std::int32_t* counter, std::int32_t target,
                          const std::uint32_t* progress) {
  DWORD lastProgress = GetTickCount();
  std::uint32_t progressSeen = progress != nullptr ? *progress : 0;
  std::uint32_t pendingPolls = 0;
  while (*counter < target) {
    // The failing poll may still have delivered the completion.
    if (const std::int32_t polled = poll(object); !pollSucceeded(polled)) {
      if (*counter >= target) return WaitEnd::completed;
      return polled == resultMissingObject ? WaitEnd::objectGone : WaitEnd::pollFailed;
    }
    if (*counter >= target) break;
    if (progress != nullptr && *progress != progressSeen) {
      progressSeen = *progress;
      lastProgress = GetTickCount();
      pendingPolls = 0;  // data is coming: the next piece is likely there soon
    } else if (GetTickCount() - lastProgress >= NikonWaitLimits::commandWaitMs) {
      return WaitEnd::timedOut;
    }
    Sleep(pauseAfterPendingPoll(pendingPolls++));
  }
  return WaitEnd::completed;
}

std::int32_t callAndWait(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType,
                         MaidParam data, LentBuffer* lent) {
  if (object == nullptr) return resultMissingObject;
  StagedData staged(command, param, dataType, data, lent);
  if (!staged.ready()) return resultOutOfMemory;
  std::int32_t counter = 0;
  std::int32_t finalResult = resultNoError;
  CompletionRecord* record = newCompletionRecord(&counter, &finalResult, nullptr);
  if (record == nullptr) return resultOutOfMemory;
  const std::int32_t result =
      callEntryPoint(object, command, param, dataType, staged.param(), onCommandComplete, record);
  // A refusal is known at once; a module that did not call back for it is not waited for.
  if (result < 0 && counter == 0) {
    abandonCompletion(record);
    return result;
  }
  const WaitEnd end = waitForCompletion(object, &counter, 1);
  if (end != WaitEnd::completed) {
    // A completion that comes after we stopped waiting must not write into this frame nor into
    // the caller's data; both stay with the module, which releases the record through the
    // callback.
    abandonCompletion(record);
    staged.keep();
    return end == WaitEnd::objectGone ? resultMissingObject : resultWaitAbandoned;
  }
  // Accepted, then failed: nothing the command was to give or do has happened.
  if (failedAtCompletion(result, finalResult)) return finalResult;
  staged.deliver();
  return result;
}

bool enumcapabilities(MaidObject* object, std::uint32_t* count, MaidCapInfo** table) {
  // Ending without a table leaves no count either, so nobody walks a table that is not there.
  auto endWithoutTable = [&](bool result) {
    *count = 0;
    *table = nullptr;
    return result;
  };
  // A table that changes at every read would keep start-up here for good.
  for (std::uint32_t reads = 0; reads < NikonWaitLimits::tableReads; ++reads) {
    std::int32_t result = callAndWait(object, commandCapabilityCount, 0, typeUnsignedRef, asParam(count));
    if (result == resultCapTableChanged) continue;
    if (result != resultNoError) return endWithoutTable(result == resultPending);

    *table = static_cast<MaidCapInfo*>(std::malloc(static_cast<std::size_t>(*count) * sizeof(MaidCapInfo)));
    if (*table == nullptr) return endWithoutTable(true);
    result = callAndWait(object, commandCapabilityTable, *count, typeCapTableRef, asParam(*table));
    if (result == resultCapTableChanged) {
      std::free(*table);
      *table = nullptr;
      continue;
    }
    if (result != resultNoError && result != resultPending) {
      std::free(*table);
      return endWithoutTable(false);
    }
    // Descriptions come from the module; they are printed later and must end inside their slot.
    for (std::uint32_t i = 0; i < *count; ++i) (*table)[i].description[sizeof((*table)[i].description) - 1] = '\0';
    return true;
  }
  return endWithoutTable(false);
}

bool getCapability(MaidObject* object, std::uint32_t capability, std::uint32_t dataType, MaidParam data) {
  return callAndWait(object, commandGet, capability, dataType, data) == resultNoError;
}

bool getCapabilityArray(MaidObject* object, std::uint32_t capability, std::uint32_t dataType, MaidParam data) {
  return callAndWait(object, commandGetArray, capability, dataType, data) == resultNoError;
}

bool setCapability(MaidObject* object, std::uint32_t capability, std::uint32_t dataType, MaidParam data) {
  return callAndWait(object, commandSet, capability, dataType, data) == resultNoError;
}

bool listChildren(MaidObject* object) {
  return callAndWait(object, commandListChildren, 0, typeNone, 0) == resultNoError;
}

bool startCapability(MaidObject* object, std::uint32_t capability, MaidCompletionProc completion,
                     CompletionRecord* record, std::int32_t* result) {
  const std::int32_t started = callEntryPoint(object, commandStart, capability, typeNone, 0, completion, record);
  if (result != nullptr) *result = started;
  return isAcceptedStartResult(started);
}

ProcessEnd runProcess(RefObj* record, std::uint32_t capability) {
  if (findCapability(record, capability) == nullptr) return ProcessEnd::failed;
  std::int32_t counter = 0;
  std::int32_t finalResult = resultNoError;
  CompletionRecord* completion = newCompletionRecord(&counter, &finalResult, nullptr);
  if (completion == nullptr) return ProcessEnd::failed;
  const std::int32_t result =
      callEntryPoint(record->object, commandStart, capability, typeNone, 0, onCommandComplete, completion);
  if (!isAcceptedStartResult(result)) {
    if (counter == 0) abandonCompletion(completion);
    return ProcessEnd::failed;
  }
  const WaitEnd end = waitForCompletion(record->object, &counter, 1);
  if (end != WaitEnd::completed) abandonCompletion(completion);
  switch (end) {
    case WaitEnd::completed: return finalResult >= 0 ? ProcessEnd::completed : ProcessEnd::failed;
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

void MAIDAPI onCommandComplete(MaidObject*, std::uint32_t command, std::uint32_t param, std::uint32_t, MaidParam,
                       MaidRef reference, std::int32_t result) {
  auto* record = static_cast<CompletionRecord*>(reference);
  if (record == nullptr) return;
  record->result = result;
  if (record->finalResult != nullptr) *record->finalResult = result;
  if (record->counter != nullptr) ++*record->counter;
  if (command == commandStart && param == capAcquire && record->delivery != nullptr && fileto == 0) {
    std::printf("will not touch pfdeliver");
  }
  forgetKept(record);
  std::free(record);
}

void abandonCompletion(CompletionRecord* record) {
  record->counter = nullptr;
  record->finalResult = nullptr;
  keepUntilModuleReleased(record, std::free);
}

namespace {
struct KeptBlock {
  void* block;
  void (*release)(void*);
};
std::vector<KeptBlock>& keptBlocks() {
  static std::vector<KeptBlock> blocks;
  return blocks;
}
}  // namespace

void keepUntilModuleReleased(void* block, void (*release)(void*)) { keptBlocks().push_back({block, release}); }

void forgetKept(void* block) {
  std::erase_if(keptBlocks(), [block](const KeptBlock& kept) { return kept.block == block; });
}

void releaseKept() {
  for (const KeptBlock& kept : keptBlocks()) kept.release(kept.block);
  keptBlocks().clear();
}
