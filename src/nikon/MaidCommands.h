// Issuing module commands and waiting for them: call-and-wait with polling, capability reads
// and writes, starts, and the completion callback that ends a wait. UI thread only; the waits
// poll the module and do not process window messages.
#pragma once

#include <cstdint>

#include "maid/Maid.h"
#include "nikon/ModuleLoan.h"
#include "nikon/StagedData.h"

struct DeliveryRecord;

// One per asynchronous command, made by CommandCompletion; onCommandComplete releases it.
struct CompletionRecord {
  std::int32_t* counter;       // the waiting caller's counter; none once the caller gave up waiting
  std::int32_t result;         // written by the callback
  DeliveryRecord* delivery;    // the acquire's delivery record, else none
  std::int32_t* finalResult;   // where the waiting caller learns the result; none once it gave up
};

// The completion record of one command and what its waiting caller learns from it. The record
// is ours until the command is issued with it; the module then holds it and onCommandComplete
// releases it. Should this end before the completion came, the record forgets the caller and
// stays until the module is released. Not movable: the record points into it.
class CommandCompletion {
 public:
  explicit CommandCompletion(DeliveryRecord* delivery = nullptr);
  ~CommandCompletion();
  CommandCompletion(const CommandCompletion&) = delete;
  CommandCompletion& operator=(const CommandCompletion&) = delete;

  // False when no record could be had.
  bool ready() const { return loan_.get() != nullptr; }
  // The record to issue the command with; the module holds it from now on.
  CompletionRecord* issue();
  bool completed() const { return counter_ > 0; }
  const std::int32_t* counter() const { return &counter_; }
  // What the completion said; 0 until it came.
  std::int32_t result() const { return result_; }

 private:
  std::int32_t counter_ = 0;
  std::int32_t result_ = resultNoError;
  ModuleLoan loan_;
};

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
bool closeObject(MaidObject* object);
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

// Tells the caller the result, if it still waits, and releases the record and the kept entry it
// may have.
void MAIDAPI onCommandComplete(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType,
                       MaidParam data, MaidRef reference, std::int32_t result);
