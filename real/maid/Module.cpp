/*
 * Answers the program's MAID calls for Nikon bodies driven through libgphoto2. A call finds its
 * object in a tree keyed by the caller's own records and is then either answered on the spot or
 * parked under a ticket until an answer is ready. Polls empty the mailbox on the program's thread,
 * and there the parked commands complete and the bodies' events reach the callbacks. Opening the
 * module object starts the bodies and closing it stops them. Completions and callbacks may call
 * back in and close objects, so a ticket names its object by record and serial instead of pointing
 * to it.
 */
#include "Module.h"

#include <gphoto2/gphoto2-result.h>

#include <algorithm>
#include <cstring>

#include "Diagnostics.h"
#include "real/common/BodyAccess.h"

namespace vnikon {

namespace {

// As long as the longest pause a caller takes between its polls: a poll then never holds the
// caller longer than it would wait by itself, and an answer that comes meanwhile is handed over
// at once instead of after the caller's pause.
constexpr std::chrono::microseconds pollWaitsForAnswer{10000};
constexpr std::chrono::microseconds childrenWaitForFile{1000};

// The plain words for a body that cannot be opened because another program holds it (the
// desktop's photo importer) or the user may not use it; said once per run, however often met.
void reportBlocked(const Body& body) {
  static bool said = false;
  if (said) return;
  std::string words =
      vendrasko::real::whatBlocksBody(vendrasko::real::systemRoots(), body.address().model, body.address().port);
  // The system check speaks first; the body's own open result gives the words only when that check
  // found none.
  if (words.empty() && meansClaimedElsewhere(body.openResult())) {
    words = "The " + body.address().model + " (" + body.address().port +
            ") cannot be used: another program holds it, most likely the desktop's photo importer; run "
            "\"gio mount -s gphoto2\" or close that program, then start again.";
  }
  // Leaves `said` unset when there is nothing to tell, so a later body with a known cause can
  // still use the one message.
  if (words.empty()) return;
  said = true;
  diagnose("%s", words.c_str());
}

}  // namespace

// Built on the first call and destroyed at program exit, where the destructor stops bodies that
// were never closed.
Module& theModule() {
  static Module module;
  return module;
}

// The caller must have checked that the data pointer is set and offers 256 bytes. The limit counts
// bytes: a text of 300 keeps its first 255 and the terminator goes to out[255].
void putText(const Call& call, const std::string& text) {
  char* out = call.pointer<char>();
  const std::size_t length = std::min<std::size_t>(text.size(), 255);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

Module::~Module() { stopBodies(); }

// Open goes ahead of the lookup because its object is the parent, which is null when the module
// itself is opened. Other commands need a known record. A command refused here returns its code
// without calling the completion.
std::int32_t Module::entryPoint(const Call& call) {
  if (call.command == commandOpen) return open(call);
  Object* object = find(call.object);
  if (object == nullptr) return resultMissingObject;
  switch (call.command) {
    case commandPollAsync: return poll(call);
    case commandClose: return close(*object);
    case commandCapabilityCount: {
      if (call.dataType != typeUnsignedRef || call.data == 0) return resultUnexpectedDataType;
      *call.pointer<std::uint32_t>() = static_cast<std::uint32_t>(capabilitiesOf(*object).size());
      return completeNow(call, resultNoError);
    }
    case commandCapabilityTable: {
      if (call.dataType != typeCapTableRef || call.data == 0) return resultUnexpectedDataType;
      const std::vector<CapabilityEntry> entries = capabilitiesOf(*object);
      // The caller sized its table from an earlier count. If the list has another length by now
      // nothing is written, since a longer one would run past the table.
      if (call.param != entries.size()) return resultCapTableChanged;
      auto* table = call.pointer<MaidCapInfo>();
      for (std::size_t i = 0; i < entries.size(); ++i) {
        // The empty braces zero the description, so copying at most its size less one leaves a
        // terminator even after a cut text.
        table[i] = MaidCapInfo{entries[i].id, entries[i].type, 0, entries[i].operations, {}};
        std::strncpy(table[i].description, entries[i].description, sizeof table[i].description - 1);
      }
      return completeNow(call, resultNoError);
    }
    case commandListChildren: return completeNow(call, resultNoError);
    case commandMark:
    case commandAbortToMark:
    case commandAbort: return completeNow(call, resultNoError);
    case commandGet:
    case commandGetDefault:
    case commandGetArray:
    case commandSet:
    case commandStart: return capability(call, *object);
    default: return resultNotSupported;
  }
}

// The data must be written before this is called. The completion runs inside this call and may
// enter the module again, even closing the object, so callers return straight away and do not
// touch the object afterwards.
std::int32_t Module::completeNow(const Call& call, std::int32_t result) {
  if (call.completion != nullptr) {
    call.completion(call.object, call.command, call.param, call.dataType, call.data, call.completionRef, result);
  }
  return result;
}

// --- The object tree ---

Object* Module::find(MaidObject* record) {
  const auto found = objects_.find(record);
  return found == objects_.end() ? nullptr : found->second.get();
}

// A record's address can be used again. If the object with serial 5 is closed and another opens at
// the same address with serial 9, a ticket holding 5 gets null here instead of the newcomer.
Object* Module::alive(MaidObject* record, std::uint64_t serial) {
  Object* object = find(record);
  return object != nullptr && object->serial == serial ? object : nullptr;
}

// Ids start at 1, so id 1 is sources_[0], and 0 or an id past the end gives null. A source whose
// body failed or left is still returned; callers check `listed`.
Source* Module::sourceById(std::uint32_t sourceId) {
  return sourceId >= 1 && sourceId <= sources_.size() ? sources_[sourceId - 1].get() : nullptr;
}

// Null while the program has not opened that source, which raise() accepts.
Object* Module::openSource(std::uint32_t sourceId) {
  for (auto& [record, object] : objects_) {
    if (object->type == objectSource && object->id == sourceId) return object.get();
  }
  return nullptr;
}

// open() accepts only ids from this list. An item has a single child whose id is its data kind,
// with everything but video counted as an image; data objects have none.
std::vector<std::uint32_t> Module::childrenOf(const Object& object) const {
  std::vector<std::uint32_t> ids;
  switch (object.type) {
    case objectModule:
      for (std::size_t i = 0; i < sources_.size(); ++i) {
        if (sources_[i]->listed) ids.push_back(static_cast<std::uint32_t>(i + 1));
      }
      break;
    case objectSource:
      for (const NewFile& file : object.source->items) ids.push_back(file.itemId);
      break;
    case objectItem:
      ids.push_back(object.item.dataKind == dataKindVideo ? dataKindVideo : dataKindImage);
      break;
    default:
      break;
  }
  return ids;
}

std::int32_t Module::open(const Call& call) {
  auto* record = call.pointer<MaidObject>();
  if (call.dataType != typeObjectRef || record == nullptr) return resultUnexpectedDataType;
  if (call.object == nullptr) return openModule(record);
  Object* parent = find(call.object);
  if (parent == nullptr) return resultMissingObject;
  const std::vector<std::uint32_t> children = childrenOf(*parent);
  if (std::find(children.begin(), children.end(), call.param) == children.end()) return resultMissingObject;

  auto object = std::make_unique<Object>();
  object->record = record;
  object->id = call.param;
  object->parent = parent;
  object->serial = nextSerial_++;
  switch (parent->type) {
    case objectModule:
      object->type = objectSource;
      object->source = sourceById(call.param);
      break;
    case objectSource: {
      object->type = objectItem;
      object->source = parent->source;
      const auto& items = parent->source->items;
      // The iterator needs no check: childrenOf() has just found this id in the same list, on the
      // same thread. The item is copied, so the object keeps its file's details after the source
      // forgets the file.
      object->item = *std::find_if(items.begin(), items.end(), [&](const NewFile& f) { return f.itemId == call.param; });
      break;
    }
    case objectItem:
      object->type = objectDataObj;
      object->source = parent->source;
      object->item = parent->item;
      break;
    default:
      return resultNotSupported;
  }
  record->type = object->type;
  record->id = object->id;
  // Taken before the move below empties `object`. The Object itself stays where it is on the heap,
  // so the pointer holds until close.
  record->moduleRef = object.get();
  objects_[record] = std::move(object);
  return resultNoError;
}

std::int32_t Module::openModule(MaidObject* record) {
  if (module_ != nullptr) return resultUnexpectedError;
  // Returns only when each body has answered. The module opens even if none could be used, and
  // then simply has no children.
  startBodies();
  auto object = std::make_unique<Object>();
  object->record = record;
  object->type = objectModule;
  object->serial = nextSerial_++;
  record->type = objectModule;
  record->id = 0;
  record->moduleRef = object.get();
  module_ = object.get();
  objects_[record] = std::move(object);
  return resultNoError;
}

void Module::startBodies() {
  const std::vector<BodyAddress> addresses = findNikonBodies();
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    auto source = std::make_unique<Source>();
    source->body = std::make_unique<Body>(static_cast<std::uint32_t>(i + 1), addresses[i], mailbox_, *this);
    source->body->start();
    sources_.push_back(std::move(source));
  }
  // The bodies open side by side; the module is usable once each has answered.
  for (auto& source : sources_) {
    Body& body = *source->body;
    source->listed = body.waitOpened();
    // A body that did not open keeps its place in sources_, because ids are positions: when the
    // second of three fails, the program sees 1 and 3.
    if (source->listed) continue;
    diagnose("the camera on %s cannot be opened: %s", body.address().port.c_str(), body.openDiagnostic().c_str());
    reportBlocked(body);
  }
}

// The order matters. Bodies shut down first, so what they post meanwhile is still dropped by the
// clear, and the sources go last because deliveries and workers refer to them.
void Module::stopBodies() {
  for (auto& source : sources_) source->body->shutdown();
  mailbox_.clear();
  sources_.clear();
}

std::int32_t Module::close(Object& object) {
  const std::uint64_t serial = object.serial;
  // Commands of a closed object never complete.
  std::erase_if(pending_, [&](const auto& entry) { return entry.second.call.object == object.record &&
                                                          entry.second.serial == serial; });
  // Children the program left open go with it.
  std::vector<Object*> children;
  // Collected before closing, as each close erases from objects_ and would break this loop. Deeper
  // descendants go through the recursion.
  for (auto& [record, child] : objects_) {
    if (child->parent == &object) children.push_back(child.get());
  }
  for (Object* child : children) close(*child);
  if (&object == module_) {
    module_ = nullptr;
    pending_.clear();
    stopBodies();
  }
  // Destroys `object`, so the reference is dead from here on.
  objects_.erase(object.record);
  return resultNoError;
}

// --- Commands on the bodies and their completion ---

std::int32_t Module::onBody(const Call& call, Object& object, BodyWork work) {
  // A success returned here only means the command was accepted; its result comes with the
  // completion. `work` runs on the body's thread and returns a closure, which finish() runs on the
  // program's thread to fill the caller's data. That data must therefore stay valid until then.
  // Work still queued when the body goes is not run and answers with a missing object.
  Source* source = object.source;
  if (source == nullptr || !source->listed) return resultMissingObject;
  const std::uint64_t ticket = nextTicket_++;
  pending_[ticket] = Ticket{call, object.serial, source};
  source->body->submit([this, ticket, work = std::move(work)](Body& body) {
    Answer answer = body.gone() ? Answer([](const Call&, Object&) { return resultMissingObject; }) : work(body);
    body.deliver([this, ticket, answer = std::move(answer)] { finish(ticket, answer); });
  });
  return resultNoError;
}

// Takes the ticket path without a worker. The mailbox is first in, first out, so whatever was
// posted earlier is handed over before this answer.
std::int32_t Module::later(const Call& call, Object& object, Answer answer) {
  const std::uint64_t ticket = nextTicket_++;
  pending_[ticket] = Ticket{call, object.serial, object.source};
  mailbox_.post([this, ticket, answer = std::move(answer)] { finish(ticket, answer); });
  return resultNoError;
}

void Module::finish(std::uint64_t ticket, const Answer& answer) {
  const auto found = pending_.find(ticket);
  // An unknown ticket is normal: its object was closed, or bodyGone() failed it before the
  // worker's answer came.
  if (found == pending_.end()) return;
  const Ticket waiting = found->second;
  // Copied and erased before the completion runs, since that may start or drop other commands, and
  // so that no ticket completes twice.
  pending_.erase(found);
  Object* object = alive(waiting.call.object, waiting.serial);
  if (object == nullptr) return;
  completeNow(waiting.call, answer(waiting.call, *object));
}

std::int32_t Module::poll(const Call& call) {
  // entryPoint() has already found this object, so the lookup succeeds. The serial is kept by
  // value because a delivery may destroy the object.
  const std::uint64_t serial = find(call.object)->serial;
  // A command still running on a body: its answer is likely a moment away, so the poll waits for
  // it (or anything else a body hands over) rather than leave the caller to its own pause.
  if (!pending_.empty()) mailbox_.waitForDelivery(pollWaitsForAnswer);
  Mailbox::Delivery delivery;
  while (mailbox_.take(delivery)) delivery();
  // The deliveries may have let the program close the object it polled.
  return alive(call.object, serial) != nullptr ? resultNoError : resultMissingObject;
}

void Module::raise(Object* target, std::uint32_t event, MaidParam data) {
  if (target != nullptr && target->callbacks.event != nullptr) target->callbacks.event(target->callbacks.eventRef, event, data);
}

void Module::fileAdded(std::uint32_t sourceId, const NewFile& file) {
  Source* source = sourceById(sourceId);
  if (source == nullptr || !source->listed) return;
  source->items.push_back(file);
  // Raised after the item is listed, so the program can open the new child from within its event
  // procedure.
  raise(openSource(sourceId), eventAddChild, file.itemId);
}

void Module::propertyChanged(std::uint32_t sourceId, std::uint32_t capability) {
  // Carries the capability's id, not its new value; the program has to get that itself.
  raise(openSource(sourceId), eventCapChangeValueOnly, capability);
}

void Module::bodyGone(std::uint32_t sourceId) {
  Source* source = sourceById(sourceId);
  if (source == nullptr || !source->listed) return;
  // Cleared before any completion runs, so a command issued from one is refused by onBody()
  // instead of waiting on a lost body. It also makes a second report do nothing. The Source itself
  // stays, as open objects point to it and ids depend on its place.
  source->listed = false;
  source->items.clear();
  // Every command still waiting on the body fails now; none waits for ever.
  std::vector<std::uint64_t> failing;
  // Gathered first because finish() erases from pending_, and a completion may erase more; a
  // ticket that vanished meanwhile is skipped there.
  for (const auto& [ticket, waiting] : pending_) {
    if (waiting.source == source) failing.push_back(ticket);
  }
  for (std::uint64_t ticket : failing) finish(ticket, [](const Call&, Object&) { return resultMissingObject; });
  raise(module_, eventRemoveChild, sourceId);
}

void Module::forgetItem(Source& source, std::uint32_t itemId) {
  std::erase_if(source.items, [itemId](const NewFile& file) { return file.itemId == itemId; });
}

// --- Capabilities ---

std::optional<CapabilityEntry> Module::findEntry(const Object& object, std::uint32_t capability) const {
  for (const CapabilityEntry& entry : capabilitiesOf(object)) {
    if (entry.id == capability) return entry;
  }
  return std::nullopt;
}

std::int32_t Module::capability(const Call& call, Object& object) {
  const std::optional<CapabilityEntry> entry = findEntry(object, call.param);
  if (!entry) return resultNotSupported;
  // The entry must allow the operation before any handler sees the call. Get and get-default both
  // need opGet.
  const std::uint32_t needed = call.command == commandStart    ? opStart
                               : call.command == commandSet    ? opSet
                               : call.command == commandGetArray ? opGetArray
                                                               : opGet;
  if ((entry->operations & needed) == 0) return resultNotSupported;
  bool handled = false;
  const std::int32_t common = commonCapability(call, object, handled);
  if (handled) return common;
  switch (object.type) {
    case objectModule: return moduleCapability(call, object);
    case objectSource: return sourceCapability(call, object);
    case objectItem: return itemCapability(call, object);
    default: return dataCapability(call, object);
  }
}

std::int32_t Module::commonCapability(const Call& call, Object& object, bool& handled) {
  // True from the start, so that refusals count as handled too. Only the default case resets it,
  // and the caller then ignores the result.
  handled = true;
  Callbacks& callbacks = object.callbacks;
  auto setCallback = [&](auto& procedure, MaidRef& reference) -> std::int32_t {
    if (call.dataType == typeNone) {
      procedure = nullptr;
      reference = nullptr;
    } else if (call.dataType == typeCallbackRef && call.data != 0) {
      const MaidCallback& given = *call.pointer<MaidCallback>();
      // `procedure` is a reference to the slot, so the reference is stripped to cast to the slot's
      // own procedure type.
      procedure = reinterpret_cast<std::remove_reference_t<decltype(procedure)>>(given.proc);
      reference = given.refCon;
    } else {
      return resultUnexpectedDataType;
    }
    return completeNow(call, resultNoError);
  };
  switch (call.param) {
    case capProgressCallback: return setCallback(callbacks.progress, callbacks.progressRef);
    case capEventCallback: return setCallback(callbacks.event, callbacks.eventRef);
    case capUserRequestCallback: return setCallback(callbacks.userRequest, callbacks.userRequestRef);
    case capDataCallback: return setCallback(callbacks.data, callbacks.dataRef);
    case capChildren: {
      if (call.dataType != typeEnumRef || call.data == 0) return resultUnexpectedDataType;
      // A caller asking again and again for a file the body is about to announce waits a moment
      // for it each time instead of spinning.
      if (object.type == objectSource && object.source->listed && object.source->body->expectingFiles()) {
        mailbox_.waitForDelivery(childrenWaitForFile);
      }
      // Answered at the next poll, after what the bodies brought meanwhile (a new item) was
      // handed over: a caller waiting for an item sees it come.
      return later(call, object, [this](const Call& done, Object& listed) -> std::int32_t {
        auto& enumeration = *done.pointer<MaidEnum>();
        // Read when the answer runs, not when the call came, so an item added in between is
        // included.
        const std::vector<std::uint32_t> ids = childrenOf(listed);
        if (done.command == commandGetArray) {
          // Never more than the caller's buffer holds.
          const std::size_t count = std::min<std::size_t>(ids.size(), enumeration.elements);
          if (count > 0 && enumeration.data == nullptr) return resultUnexpectedDataType;
          if (count > 0) std::memcpy(enumeration.data, ids.data(), count * sizeof(std::uint32_t));
          // Tells the caller how many were written: with five ids and room for three, three are
          // copied and this becomes 3.
          enumeration.elements = static_cast<std::uint32_t>(count);
        } else {
          // A plain get gives only the count and the element size of 4 bytes, from which the
          // caller sizes its buffer for the get-array. Its data pointer is kept.
          enumeration = MaidEnum{arrayOfUnsigned, static_cast<std::uint32_t>(ids.size()), 0, 0, 4, enumeration.data};
        }
        return resultNoError;
      });
    }
    case capName: {
      if (call.dataType != typeTextRef || call.data == 0) return resultUnexpectedDataType;
      if (object.type == objectModule) putText(call, "Vendrasko Nikon module (libgphoto2)");
      else if (object.type == objectSource) putText(call, object.source->body->name());
      else putText(call, object.item.name);
      return completeNow(call, resultNoError);
    }
    default:
      handled = false;
      return resultNoError;
  }
}

std::int32_t Module::moduleCapability(const Call& call, Object&) {
  if (call.param != kNkMAIDCapability_ModuleMode) return resultNotSupported;
  if (call.command == commandSet) {
    // A set carries the value in `data` itself, so 0 is valid here, while a get takes `data` as an
    // address and refuses null.
    if (call.dataType != typeUnsigned) return resultUnexpectedDataType;
    moduleMode_ = static_cast<std::uint32_t>(call.data);
  } else {
    if (call.dataType != typeUnsignedRef || call.data == 0) return resultUnexpectedDataType;
    *call.pointer<std::uint32_t>() = moduleMode_;
  }
  return completeNow(call, resultNoError);
}

}  // namespace vnikon
