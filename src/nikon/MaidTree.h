// The thin layer between the Nikon classes and the module's entry point: finding and loading
// the module file, the tree of opened MAID objects with their capability tables, and one way
// to issue a command and wait for it. All of it runs on the UI thread; the waits poll the
// module and do not process window messages.
#pragma once

#include <cstdint>

#include "nikon/Maid.h"
#include "platform/win32/Win32.h"

// One opened MAID object: module, camera source, item (one shot) or data object. Plain heap
// memory (std::malloc family); each record owns its object record, children array and caps.
struct RefObj {
  MaidObject* object;
  std::uint32_t id;  // the module's own record has 0x8000
  RefObj* parent;    // none for the module
  std::uint32_t childCount;
  RefObj** children;  // in the order opened; none when empty
  std::uint32_t capCount;
  MaidCapInfo* caps;
};

struct DeliveryRecord;

// Allocated per asynchronous command and released by onCommandComplete.
struct CompletionRecord {
  std::int32_t* counter;       // the waiting caller's counter; none once the caller gave up waiting
  std::int32_t result;         // written by the callback
  DeliveryRecord* delivery;    // the acquire's delivery record, else none
};

// The loaded module, empty until loadModuleLibrary succeeds.
extern HMODULE moduleLibrary;
extern MaidEntryPointProc maidEntryPoint;

// How long the waits the module drives may last before they end as failures. The defaults are
// generous; tests lower them. A wait that runs out ends as the failure its caller already
// knows (a failed command, "capture error", an incomplete transfer).
struct NikonWaitLimits {
  // Polls (10 ms apart) of one call-and-wait or waitForCompletion: ten minutes.
  static inline std::uint32_t commandPolls = 60000;
  // Milliseconds for a new item to be listed after a release or a movie stop.
  static inline std::uint32_t itemWaitMs = 60000;
  // Milliseconds of message pumping for the delivery of a picture.
  static inline std::uint32_t deliveryWaitMs = 60000;
  // Movie pieces in a row that bring no bytes before the transfer is given up.
  static inline std::uint32_t emptyMoviePieces = 1000;
};

// How a wait for a completion ended.
enum class WaitEnd { completed, pollFailed, timedOut };

// What a call-and-wait reports when the command never completed within the limit.
constexpr std::int32_t resultWaitAbandoned = resultUnexpectedError;

bool findModuleFile(char (&path)[MAX_PATH]);
bool loadModuleLibrary(const char* path);
void InitRefObj(RefObj* record);

bool openObject(MaidObject* parent, std::uint32_t childId, MaidObject* child);
bool pollAsync(MaidObject* object);
WaitEnd waitForCompletion(MaidObject* object, const std::int32_t* counter, std::int32_t target);
// Issues the command with onCommandComplete and waits for it; returns the command's own result,
// or resultWaitAbandoned when it did not complete within the limit.
std::int32_t callAndWait(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType,
                         MaidParam data);

bool enumcapabilities(MaidObject* object, std::uint32_t* count, MaidCapInfo** table);
bool getCapability(MaidObject* object, std::uint32_t capability, std::uint32_t dataType, MaidParam data);
bool getCapabilityArray(MaidObject* object, std::uint32_t capability, std::uint32_t dataType, MaidParam data);
bool setCapability(MaidObject* object, std::uint32_t capability, std::uint32_t dataType, MaidParam data);
bool listChildren(MaidObject* object);
bool startCapability(MaidObject* object, std::uint32_t capability, MaidCompletionProc completion,
                     CompletionRecord* record, std::int32_t* result = nullptr);
bool startProcessAndWait(RefObj* record, std::uint32_t capability);

// Both accept a record of none and then find nothing.
MaidCapInfo* findCapability(const RefObj* record, std::uint32_t capability);
bool capabilityAllows(const RefObj* record, std::uint32_t capability, std::uint32_t operations);

bool firstSourceId(RefObj* module, std::uint32_t* id);
RefObj* findChild(const RefObj* record, std::uint32_t id);
bool openChild(RefObj* parent, std::uint32_t id);
bool closeChild(RefObj* parent, std::uint32_t id);
// closeChild for a child-removed event: the calls the event interrupted may still hold the
// records, so they are released only when the module is gone.
bool closeChildFromEvent(RefObj* parent, std::uint32_t id);
bool installCallbacks(RefObj* record);
bool removeCallbacks(RefObj* record);
bool closeObjectTree(RefObj* module);
// Releases the records of a tree without telling the module (it is gone already): what a failed
// closeObjectTree left behind, and the record itself.
void releaseRecordTree(RefObj* record);

// Memory the module may still use after the program stopped waiting for it (the completion
// record of an abandoned command, the delivery record of a data callback that could not be
// removed). It is released once the module is gone; onCommandComplete forgets a record it
// releases itself.
void keepUntilModuleReleased(void* block, void (*release)(void*));
void forgetKept(void* block);
void releaseKept();

void onCommandComplete(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType,
                       MaidParam data, MaidRef reference, std::int32_t result);
// The caller stops waiting for the command of this record before its completion ran: the
// callback must not count any more, and the record is kept until the module is gone.
void abandonCompletion(CompletionRecord* record);

// Pointers and records travel to the module as a "value or pointer" parameter.
template <typename T>
MaidParam asParam(T* pointer) {
  return reinterpret_cast<MaidParam>(pointer);
}
