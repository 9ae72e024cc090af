// Issuing module commands: call-and-wait polling while pending (soon at first, then every 10 ms),
// capability reads and writes, starts, and the completion callback that ends a wait.
#include "nikon/MaidCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

CommandCompletion::CommandCompletion(DeliveryRecord* delivery)
    : loan_(std::malloc(sizeof(CompletionRecord)), std::free) {
  if (auto* record = loan_.as<CompletionRecord>()) *record = CompletionRecord{&counter_, 0, delivery, &result_};
}

CommandCompletion::~CommandCompletion() {
  if (completed()) {
    loan_.releasedByModule();
    return;
  }
  // A completion that comes after we stopped waiting must not write into this frame.
  if (auto* record = loan_.as<CompletionRecord>()) {
    record->counter = nullptr;
    record->finalResult = nullptr;
  }
}

CompletionRecord* CommandCompletion::issue() {
  loan_.lend();
  return loan_.as<CompletionRecord>();
}

bool failedAtCompletion(std::int32_t callResult, std::int32_t finalResult) {
  return (callResult == resultNoError || callResult == resultPending) && finalResult < 0;
}

bool openObject(MaidObject* parent, std::uint32_t childId, MaidObject* child) {
  return callEntryPoint(parent, commandOpen, childId, typeObjectRef, asParam(child), nullptr, nullptr) == resultNoError;
}

bool closeObject(MaidObject* object) {
  return callEntryPoint(object, commandClose, 0, typeNone, 0, nullptr, nullptr) == resultNoError;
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
  CommandCompletion completion;
  if (!completion.ready()) return resultOutOfMemory;
  const std::int32_t result =
      callEntryPoint(object, command, param, dataType, staged.lend(), onCommandComplete, completion.issue());
  // A refusal is known at once; a module that did not call back for it is not waited for. Until
  // it completes, the module keeps what it was given (the caller's data stays untouched).
  if (result < 0 && !completion.completed()) return result;
  const WaitEnd end = waitForCompletion(object, completion.counter(), 1);
  if (end != WaitEnd::completed) return end == WaitEnd::objectGone ? resultMissingObject : resultWaitAbandoned;
  // Accepted, then failed: nothing the command was to give or do has happened.
  if (failedAtCompletion(result, completion.result())) {
    staged.takeBack();
    return completion.result();
  }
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
