// The scripted module's inner state, shared by its parts. One camera at a time.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "fuzz/nikon/ScriptedModule.h"

namespace fuzz::scripted {

struct Object {
  std::uint32_t type;
  std::uint32_t id;
  MaidObject* parent;
  std::vector<MaidCapInfo> table;                   // what the object lists (last count read)
  std::map<std::uint32_t, MaidCallback> callbacks;  // by capability
};

// One shot or movie on the camera.
struct Item {
  std::uint32_t id;
  std::uint32_t kinds;  // capDataTypes
};

struct Pending {
  MaidObject* object;
  std::uint32_t command;
  std::uint32_t param;
  std::uint32_t dataType;
  MaidParam data;
  MaidCompletionProc completion;
  MaidRef reference;
  std::int32_t result;
  std::uint32_t pollsLeft;
  bool failFirstPoll;
};

struct Camera {
  FuzzInput* input = nullptr;
  std::uint32_t areas = 0;
  std::map<MaidObject*, Object> objects;
  std::vector<Pending> pending;
  std::vector<Item> items;
  std::uint32_t nextItemId = 0x1001;
  std::uint32_t liveView = 0;
  std::uint32_t recording = 0;
  std::uint32_t movieBytesLeft = 0;
  std::int32_t pollError = 0;  // answered by the next poll when not 0

  bool scripted(std::uint32_t area) const { return (areas & area) != 0; }
  FuzzInput& in() { return *input; }
};

Camera& camera();

Object* find(MaidObject* object);

// What a plain camera lists for each object type.
std::vector<MaidCapInfo> plainTable(std::uint32_t objectType);
// A table as the input describes it.
std::vector<MaidCapInfo> scriptedTable(FuzzInput& input);
// The entry the module itself goes by (the plain table's), or none.
const MaidCapInfo* ownCapability(std::uint32_t objectType, std::uint32_t capability);

// A result code from the input: mostly 0, else one of the codes a module answers.
std::int32_t scriptedResult(FuzzInput& input);

// Get, get-array, set and start of one capability, with everything they deliver.
std::int32_t answerCapability(MaidObject* object, std::uint32_t command, std::uint32_t capability,
                              std::uint32_t dataType, MaidParam data);

// Hands an acquired item's data to the data callback set on the data object; the program's answer.
std::int32_t deliverAcquired(MaidObject* data);

// Calls the callback the program set on the object for `capability`, when there is one.
void sendEvent(MaidObject* object, std::uint32_t event, MaidParam data);
const MaidCallback* callbackOf(MaidObject* object, std::uint32_t capability);
MaidObject* openObjectOf(std::uint32_t type, std::uint32_t id);

}  // namespace fuzz::scripted
