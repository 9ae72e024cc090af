// The tree of opened MAID objects with their capability tables: opening and closing children,
// finding capabilities, installing the callbacks. UI thread only.
#pragma once

#include <cstdint>

#include "maid/Maid.h"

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

void InitRefObj(RefObj* record);

// Both accept a record of none and then find nothing.
MaidCapInfo* findCapability(const RefObj* record, std::uint32_t capability);
bool capabilityAllows(const RefObj* record, std::uint32_t capability, std::uint32_t operations);

bool firstSourceId(RefObj* module, std::uint32_t* id);
RefObj* findChild(const RefObj* record, std::uint32_t id);
bool openChild(RefObj* parent, std::uint32_t id);
// Where a caller's notes on opening a child go.
enum class NoteTo { console, debugOutput };
// Opens the child unless it is open already, noting that it was opened or could not be; false
// when it could not.
bool openChildIfClosed(RefObj* parent, std::uint32_t id, NoteTo to, const char* openedNote, const char* failedNote);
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
