// The scripted module's mechanics: objects opened and closed, capability tables, commands with
// their completions, and what a poll delivers.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "fuzz/nikon/ScriptedState.h"

namespace fuzz::scripted {

Camera& camera() {
  static Camera state;
  return state;
}

// The pointer leads into the map, where opening other objects does not move an entry. It is good
// only until this object is closed or the camera is replaced, so look the object up again after
// any call that may run the program's callbacks.
Object* find(MaidObject* object) {
  auto found = camera().objects.find(object);
  return found == camera().objects.end() ? nullptr : &found->second;
}

// An id of 0 matches any object of the type. With several open, the first in the map's order wins,
// which follows object addresses and not the order of opening.
MaidObject* openObjectOf(std::uint32_t type, std::uint32_t id) {
  for (auto& [object, state] : camera().objects) {
    if (state.type == type && (id == 0 || state.id == id)) return object;
  }
  return nullptr;
}

// Gives null for an object that is not open, a capability with no callback set and a callback set
// with a null procedure, so callers can call what they get without testing it further.
const MaidCallback* callbackOf(MaidObject* object, std::uint32_t capability) {
  Object* state = find(object);
  if (state == nullptr) return nullptr;
  auto found = state->callbacks.find(capability);
  return found == state->callbacks.end() || found->second.proc == nullptr ? nullptr : &found->second;
}

void sendEvent(MaidObject* object, std::uint32_t event, MaidParam data) {
  const MaidCallback* callback = callbackOf(object, capEventCallback);
  if (callback == nullptr) return;
  // The program may close the object or set another callback while this one runs, which would
  // change or destroy the map's entry, so the call is made from a copy.
  const MaidCallback copy = *callback;
  reinterpret_cast<MaidEventProc>(copy.proc)(copy.refCon, event, data);
}

std::int32_t scriptedResult(FuzzInput& input) {
  static constexpr std::int32_t kCodes[] = {
      resultPending,          resultOrphanedChildren, resultNoMoreImages,     resultStartedWithWarning,
      resultFileCreateFailed, resultOutOfMemory,      resultUnexpectedError,  resultValueOutOfBounds,
      resultUnexpectedDataType, resultCapTableChanged, resultBufferTooSmall,  resultNotSupported,
      resultDeviceBusy,       resultObjectClosed,     resultMissingObject,    resultCaptureAbortedByButton,
  };
  const std::uint8_t choice = input.take<std::uint8_t>();
  // Bytes 0x00 to 0xEF mean success, and the sixteen values from 0xF0 each pick one code: 0xF5
  // gives index 5, resultOutOfMemory. The list must keep sixteen entries, or 0xFF would read past
  // its end.
  return choice < 0xF0 ? resultNoError : kCodes[choice - 0xF0];
}

namespace {

// The events an input names with one byte; a byte past the list is taken as the event itself.
constexpr std::uint32_t kEvents[] = {
    eventAddChild,       eventRemoveChild,          eventWarmingUp,       eventWarmedUp,
    eventCapChange,      eventOrphanedChildren,     eventCapChangeValueOnly, eventAddPreviewImage,
    eventCaptureComplete, eventAddChildInCard,      eventRecordingInterrupted, eventCapChangeOperationOnly,
    eventFirstCaptureComplete, eventMirrorUpCancelComplete, eventMovieRecordComplete,
};

void sendScriptedUserRequest(FuzzInput& input) {
  MaidObject* module = openObjectOf(objectModule, 0);
  const MaidCallback* callback = module == nullptr ? nullptr : callbackOf(module, capUserRequestCallback);
  if (callback == nullptr) return;
  const MaidCallback copy = *callback;
  char prompt[33] = {};
  char detail[33] = {};
  MaidUserRequest request{};
  request.type = input.take<std::uint8_t>() % 5;
  request.defaultAnswer = input.take<std::uint8_t>();
  input.takeBytes(prompt, input.takeBelow(sizeof prompt));
  input.takeBytes(detail, input.takeBelow(sizeof detail));
  // A text whose first byte is zero goes out as a null pointer, so the program meets requests
  // without a prompt or detail. Both texts live on this stack frame and last only for the call.
  request.prompt = prompt[0] != '\0' ? prompt : nullptr;
  request.detail = detail[0] != '\0' ? detail : nullptr;
  reinterpret_cast<MaidUserRequestProc>(copy.proc)(copy.refCon, &request);
}

// At a poll the input may send one event to an open object, or a user request to the module.
void sendScriptedEvent() {
  FuzzInput& input = camera().in();
  const std::uint8_t choice = input.take<std::uint8_t>();
  // 0x00 to 0x3F send an event, 0x40 to 0x47 a user request, and the rest nothing. An exhausted
  // input also sends nothing, so a program that goes on polling is not fed events without end.
  if (input.exhausted() || choice >= 0x48) return;
  if (choice >= 0x40) {
    sendScriptedUserRequest(input);
    return;
  }
  std::vector<MaidObject*> listening;
  for (auto& [object, state] : camera().objects) {
    if (callbackOf(object, capEventCallback) != nullptr) listening.push_back(object);
  }
  // This return keeps the choice below from being drawn from an empty list.
  if (listening.empty()) return;
  MaidObject* target = listening[input.takeBelow(static_cast<std::uint32_t>(listening.size()))];
  const std::uint8_t named = input.take<std::uint8_t>();
  const std::uint32_t event = named < std::size(kEvents) ? kEvents[named] : named;
  sendEvent(target, event, input.take<std::uint8_t>());
}

// An acquire delivers its data just before it completes, and completes with the program's
// answer to the data callback.
void complete(Pending command) {
  // An acquire that already failed delivers nothing and keeps its own result. Otherwise the
  // program's answer replaces the result, but only the completion sees it: the entry point returns
  // the earlier one.
  if (command.command == commandStart && command.param == capAcquire && command.result >= resultNoError) {
    command.result = deliverAcquired(command.object);
  }
  command.completion(command.object, command.command, command.param, command.dataType, command.data,
                     command.reference, command.result);
}

// A poll serves the whole module: events first, then every completion that is due.
std::int32_t poll() {
  Camera& state = camera();
  if (state.scripted(scriptEvents)) sendScriptedEvent();
  std::int32_t answer = resultNoError;
  // The stored error answers one poll and is cleared. A command set to fail its first poll
  // overrides it below.
  if (state.pollError != 0) {
    answer = state.pollError;
    state.pollError = 0;
  }
  // Due commands leave the pending list before any completion runs. A completion may start or drop
  // commands, and doing that during this walk would invalidate the iterator.
  std::vector<Pending> due;
  for (auto pending = state.pending.begin(); pending != state.pending.end();) {
    // The failing poll does not count down. With pollsLeft 3, the first poll fails and the
    // completion comes at the fourth.
    if (pending->failFirstPoll) {
      pending->failFirstPoll = false;
      answer = resultUnexpectedError;
      ++pending;
    } else if (pending->pollsLeft > 0 && --pending->pollsLeft == 0) {
      due.push_back(*pending);
      pending = state.pending.erase(pending);
    } else {
      ++pending;
    }
  }
  // Completions may call the module again; each one runs from a copy.
  for (const Pending& command : due) complete(command);
  return answer;
}

std::int32_t openChild(MaidObject* parent, std::uint32_t id, std::uint32_t dataType, MaidParam data) {
  Camera& state = camera();
  if (dataType != typeObjectRef) return resultUnexpectedDataType;
  auto* child = reinterpret_cast<MaidObject*>(data);
  if (child == nullptr) return resultUnexpectedError;
  std::uint32_t type = objectModule;
  if (parent != nullptr) {
    const Object* owner = find(parent);
    if (owner == nullptr || owner->type == objectDataObj) return resultMissingObject;
    // Children lie one level below their parent, so this relies on the type constants being
    // consecutive: module, source, item, data object.
    type = owner->type + 1;
  } else if (openObjectOf(objectModule, 0) != nullptr) {
    return resultDeviceBusy;
  }
  for (auto& [object, open] : state.objects) {
    // The same child cannot be open twice under one parent. Ids are compared within a parent and
    // type, so children of different parents may share one.
    if (open.parent == parent && open.id == id && open.type == type) return resultMissingObject;
  }
  // One low nibble in sixteen makes the opening fail. The byte is taken only when events are
  // scripted, so other targets do not spend input here.
  if (state.scripted(scriptEvents) && (state.in().take<std::uint8_t>() & 0x0F) == 0x0F) return resultMissingObject;
  child->type = type;
  child->id = type == objectModule ? 0 : id;
  child->moduleRef = &state;
  // A new object starts with the plain table and no callbacks; a scripted table replaces it at the
  // first successful count.
  state.objects[child] = Object{type, child->id, parent, plainTable(type), {}};
  return resultNoError;
}

std::int32_t closeObject(MaidObject* object) {
  Camera& state = camera();
  if (find(object) == nullptr) return resultMissingObject;
  // Closing drops the object's commands without calling their completions.
  std::erase_if(state.pending, [object](const Pending& command) { return command.object == object; });
  state.objects.erase(object);
  return resultNoError;
}

std::int32_t countCapabilities(Object& object, std::uint32_t dataType, MaidParam data) {
  Camera& state = camera();
  if (dataType != typeUnsignedRef || data == 0) return resultUnexpectedError;
  if (state.scripted(scriptTables)) {
    // Without this check a program that counts again after every table change could go on once the
    // input has run out.
    if (state.in().exhausted()) return resultUnexpectedError;
    const std::int32_t result = scriptedResult(state.in());
    if (result != resultNoError) return result;
    // The table is kept on the object so that the copy that follows hands out the entries just
    // counted. Each successful count reads a new one.
    object.table = scriptedTable(state.in());
  }
  *reinterpret_cast<std::uint32_t*>(data) = static_cast<std::uint32_t>(object.table.size());
  return resultNoError;
}

std::int32_t copyTable(Object& object, std::uint32_t count, std::uint32_t dataType, MaidParam data) {
  if (dataType != typeCapTableRef || data == 0) return resultUnexpectedError;
  // The caller's count stands for the room in its buffer. Only an exact match reaches the copy
  // below, which therefore cannot write past that room.
  if (count != object.table.size()) return resultCapTableChanged;
  if (camera().scripted(scriptTables)) {
    const std::int32_t result = scriptedResult(camera().in());
    if (result != resultNoError) return result;
  }
  std::copy(object.table.begin(), object.table.end(), reinterpret_cast<MaidCapInfo*>(data));
  return resultNoError;
}

// When a command with a completion procedure completes: in the call, after some polls, never,
// or after a first poll that fails.
void scheduleCompletion(Pending command) {
  Camera& state = camera();
  std::uint8_t mode = 0;
  // Failed commands, and those of targets that do not script completions, keep mode 0: they
  // complete inside the call and take no input.
  if (state.scripted(scriptCompletion) && command.result >= resultNoError) mode = state.in().take<std::uint8_t>() % 8;
  if (mode < 4) {
    complete(command);
    return;
  }
  // Modes 4, 5 and 7 wait 1 to 12 polls: a byte of 13 gives 1 + 13 % 12 = 2. Mode 6 stores 0,
  // which poll() never counts down, so that command stays pending until its object is closed or
  // the camera is replaced.
  command.pollsLeft = mode == 6 ? 0 : 1 + state.in().take<std::uint8_t>() % 12;
  command.failFirstPoll = mode == 7;
  state.pending.push_back(command);
}

}  // namespace

}  // namespace fuzz::scripted

namespace fuzz {

using namespace scripted;

void beginScriptedCamera(FuzzInput& input, std::uint32_t areas) {
  // Assigning a fresh camera drops all objects, callbacks and pending commands of the previous
  // input, so each run depends on its own bytes alone.
  camera() = Camera{};
  camera().input = &input;
  camera().areas = areas;
}

// This also drops the borrowed input pointer, so nothing may ask for input until the next
// beginScriptedCamera.
void endScriptedCamera() { camera() = Camera{}; }

std::int32_t scriptedEntryPoint(MaidObject* object, std::uint32_t command, std::uint32_t param,
                                std::uint32_t dataType, MaidParam data, MaidCompletionProc completion,
                                MaidRef completionRef) {
  // Opening comes before the lookup because the module is opened with a null parent, which is not
  // in the map.
  if (command == commandOpen) return openChild(object, param, dataType, data);
  Object* state = find(object);
  if (state == nullptr) return resultMissingObject;

  std::int32_t result = resultNotSupported;
  switch (command) {
    // Poll and close return at once and never call a completion passed with them. Either may
    // remove the object, so `state` must not be used after them.
    case commandPollAsync: return poll();
    case commandClose: return closeObject(object);
    case commandCapabilityCount: result = countCapabilities(*state, dataType, data); break;
    case commandCapabilityTable: result = copyTable(*state, param, dataType, data); break;
    case commandListChildren: result = resultNoError; break;
    case commandGet:
    case commandGetArray:
    case commandSet:
    case commandStart: result = answerCapability(object, command, param, dataType, data); break;
    default: break;
  }
  // Answering may have run a callback that closed the object. It is looked up again, and a closed
  // one gets no completion, just as closing drops its pending commands.
  if (completion != nullptr && find(object) != nullptr) {
    scheduleCompletion(Pending{object, command, param, dataType, data, completion, completionRef, result, 0, false});
  }
  return result;
}

}  // namespace fuzz
