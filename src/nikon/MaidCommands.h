// Issuing module commands and waiting for them: call-and-wait with polling, capability reads
// and writes, starts, and the completion callback that ends a wait. UI thread only; the waits
// poll the module and do not process window messages.
#pragma once

#include <cstdint>

#include "maid/Maid.h"
#include "nikon/StagedData.h"

struct RefObj;
struct DeliveryRecord;

// Allocated per asynchronous command and released by onCommandComplete.
struct CompletionRecord {
  std::int32_t* counter;       // the waiting caller's counter; none once the caller gave up waiting
  std::int32_t result;         // written by the callback
  DeliveryRecord* delivery;    // the acquire's delivery record, else none
  std::int32_t* finalResult;   // where the waiting caller learns the result; none once it gave up
};

// A completion record for a caller waiting on `counter` (both zero until the command completes);
// none when memory runs out.
CompletionRecord* newCompletionRecord(std::int32_t* counter, std::int32_t* finalResult, DeliveryRecord* delivery);
// Whether a command the module accepted in its call failed when it completed.
bool failedAtCompletion(std::int32_t callResult, std::int32_t finalResult);

// How long the waits the module drives may last before they end as failures. The defaults are
// generous; tests lower them. A wait that runs out ends as the failure its caller already
// knows (a failed command, "capture error", an incomplete transfer).
struct NikonWaitLimits {
  // Milliseconds a call-and-wait or waitForCompletion goes on without progress (no completion,
  // no delivered bytes); a wait sleeps 1, 2, 4, 8 ms after its first pending polls in a row
  // without progress, then 10 ms.
  static inline std::uint32_t commandWaitMs = 60000;
  // Reads of a capability table that the module answers "changed" before start-up gives up.
  static inline std::uint32_t tableReads = 16;
  // Milliseconds for a new item to be listed after a release or a movie stop.
  static inline std::uint32_t itemWaitMs = 60000;
  // Milliseconds of message pumping for the delivery of a picture.
  static inline std::uint32_t deliveryWaitMs = 60000;
  // Movie pieces in a row that bring no bytes before the transfer is given up.
  static inline std::uint32_t emptyMoviePieces = 1000;
};

// How a wait for a completion ended. A poll that does not know the object means it was closed
// meanwhile (an event from the module): its commands went with it.
enum class WaitEnd { completed, pollFailed, objectGone, timedOut };

// What a call-and-wait reports when the command never completed within the limit.
constexpr std::int32_t resultWaitAbandoned = resultUnexpectedError;

bool openObject(MaidObject* parent, std::uint32_t childId, MaidObject* child);
bool pollAsync(MaidObject* object);
// Polls until *counter reaches target. `progress`, when given, is a count that grows while the
// command makes headway (bytes delivered); each change restarts the limit.
WaitEnd waitForCompletion(MaidObject* object, const std::int32_t* counter, std::int32_t target,
                          const std::uint32_t* progress = nullptr);
// Issues the command with onCommandComplete and waits for it; returns the command's own result,
// the completion's when the module accepted the command and then failed it, resultMissingObject
// when its object was closed during the wait, or resultWaitAbandoned when it did not complete
// within the limit or a failing poll ended the wait first (whatever it was to do is not known to
// have happened). The module works on a copy of the data (StagedData), which reaches the caller
// only when the command succeeded; a `lent` buffer the data points to is used as it is. A command
// refused in its call is not waited for.
std::int32_t callAndWait(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType,
                         MaidParam data, LentBuffer* lent = nullptr);

bool enumcapabilities(MaidObject* object, std::uint32_t* count, MaidCapInfo** table);
bool getCapability(MaidObject* object, std::uint32_t capability, std::uint32_t dataType, MaidParam data);
bool getCapabilityArray(MaidObject* object, std::uint32_t capability, std::uint32_t dataType, MaidParam data);
bool setCapability(MaidObject* object, std::uint32_t capability, std::uint32_t dataType, MaidParam data);
bool listChildren(MaidObject* object);
bool startCapability(MaidObject* object, std::uint32_t capability, MaidCompletionProc completion,
                     CompletionRecord* record, std::int32_t* result = nullptr);
// How a process that was started and waited for ended: completed; failed (refused, failed when
// it completed, or its object closed); or given up (it did not complete within the limit or
// before a failing poll ended the wait), so that what it does may still happen.
enum class ProcessEnd { completed, failed, gaveUp };
ProcessEnd runProcess(RefObj* record, std::uint32_t capability);
// runProcess, true only when the process completed.
bool startProcessAndWait(RefObj* record, std::uint32_t capability);

// Reads an array capability (get for the size, then get-array into a new buffer in
// array.data, which the caller owns and releases with std::free).
bool fetchArrayCapability(RefObj* record, std::uint32_t capability, MaidArray* array);

// Memory the module may still use after the program stopped waiting for it (the completion
// record of an abandoned command, the delivery record of a data callback that could not be
// removed). It is released once the module is gone; onCommandComplete forgets a record it
// releases itself.
void keepUntilModuleReleased(void* block, void (*release)(void*));
void forgetKept(void* block);
void releaseKept();

void MAIDAPI onCommandComplete(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType,
                       MaidParam data, MaidRef reference, std::int32_t result);
// The caller stops waiting for the command of this record before its completion ran: the
// callback must not count any more, and the record is kept until the module is gone.
void abandonCompletion(CompletionRecord* record);

// Pointers and records travel to the module as a "value or pointer" parameter.
template <typename T>
MaidParam asParam(T* pointer) {
  return reinterpret_cast<MaidParam>(pointer);
}
