// The command dispatcher of the simulated module: object records, capability tables,
// completion of commands, and the queue of events and user requests served by polls.
#include "sim/maid/Module.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "sim/maid/Handlers.h"
#include "sim/maid/Marshal.h"

namespace maid_sim {
namespace {

std::uint32_t operationFor(std::uint32_t command) {
  switch (command) {
    case commandGet: return opGet;
    case commandSet: return opSet;
    case commandGetArray: return opGetArray;
    case commandStart: return opStart;
    default: return 0;
  }
}

// The value a set or start carried, as tests read it back.
std::int64_t recordedValue(const Call& call) {
  switch (call.dataType) {
    case typeUnsigned: return static_cast<std::uint32_t>(call.data);
    case typeInteger: return static_cast<std::int32_t>(call.data);
    case typeEnumRef: return call.data != 0 ? call.pointer<MaidEnum>()->value : 0;
    case typeCallbackRef:
      return call.data != 0 ? static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(call.pointer<MaidCallback>()->proc))
                            : 0;
    default: return 0;
  }
}

}  // namespace

Module& theModule() {
  static Module module;
  return module;
}

Module::Module() { applySettings(Settings::forHandRun()); }

void Module::applySettings(Settings fresh) {
  settings = std::move(fresh);
  setClock(settings.realClock);
  random_.seed(settings.seed);
}

void Module::setClock(bool real) {
  if (real) {
    clock_ = std::make_unique<simbody::RealClock>();
    manualClock_ = nullptr;
  } else {
    auto manual = std::make_unique<simbody::ManualClock>();
    manualClock_ = manual.get();
    clock_ = std::move(manual);
  }
}

void Module::advanceClock(std::uint64_t micros) {
  if (manualClock_ != nullptr) manualClock_->advanceMicros(micros);
}

std::uint64_t Module::random(std::uint64_t bound) { return bound == 0 ? 0 : random_() % bound; }

void Module::reset() {
  tree.clear();
  events_.clear();
  userRequests_.clear();
  jobs_.clear();
  items.clear();
  records = Records{};
  faults = Faults{};
  liveView.reset();
  movie.reset();
  pendingLiveViewImage.clear();
  shots_ = 0;
  applySettings(Settings::forTests());
}

void Module::waitUntil(std::uint64_t micros) {
  const std::uint64_t current = now();
  if (current >= micros) return;
  if (manualClock_ != nullptr) {
    manualClock_->setMicros(micros);
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(micros - current));
  }
}

// --- Entry ------------------------------------------------------------------------------------

std::int32_t Module::entryPoint(const Call& call) {
  OpenObject* object = call.command == commandOpen ? nullptr : tree.find(call.object);
  std::uint32_t objectType = object != nullptr ? object->type : 0;
  if (call.command == commandOpen) {
    const OpenObject* parent = tree.find(call.object);
    objectType = call.object == nullptr ? objectModule : (parent != nullptr ? parent->type + 1 : 0);
  }
  if (auto failure = faults.takeCommandFailure(objectType, call.command, call.param)) {
    complete(call, *failure);
    return *failure;
  }
  if (call.command == commandOpen) {
    const std::int32_t result = open(call);
    complete(call, result);
    return result;
  }
  if (object == nullptr) {
    complete(call, resultMissingObject);
    return resultMissingObject;
  }
  switch (call.command) {
    case commandPollAsync: return poll();
    case commandClose: {
      const std::int32_t result = close(call, *object);
      complete(call, result);
      return result;
    }
    case commandCapabilityCount: return finish(call, capabilityCount(call));
    case commandCapabilityTable: return finish(call, capabilityTable(call, *object));
    case commandListChildren: return finish(call, listChildren());
    case commandGet:
    case commandGetArray:
      return finish(call, capabilityCommand(call, *object));
    case commandSet:
    case commandStart: {
      // Recorded before acting: the command's own callbacks may already read the records.
      auto& list = call.command == commandSet ? records.sets : records.starts;
      const std::size_t index = list.size();
      recordCommand(call, *object, resultNoError);
      const std::int32_t result = finish(call, capabilityCommand(call, *object));
      if (index < list.size()) list[index].result = result;
      return result;
    }
    default:
      complete(call, resultNotSupported);
      return resultNotSupported;
  }
}

void Module::recordCommand(const Call& call, const OpenObject& object, std::int32_t result) {
  MaidSimCommandRecord record{object.type, object.id, call.param, call.dataType, recordedValue(call), result};
  (call.command == commandSet ? records.sets : records.starts).push_back(record);
}

void Module::complete(const Call& call, std::int32_t result) {
  if (call.completion == nullptr) return;
  call.completion(call.object, call.command, call.param, call.dataType, call.data, call.completionRef, result);
}

CompletionRule Module::completionFor(const Call& call) const {
  if (auto rule = faults.completionFor(call.command, call.param)) return *rule;
  // A body hands out the live-view frame it already holds: its read completes at the first
  // poll, or live view could never keep up with the camera's frame rate.
  if (call.param == capLiveViewImage) return {maidsimCompleteAfterPolls, 1, resultNoError};
  return {maidsimCompleteAfterPolls, settings.pendingPolls + 1, resultNoError};
}

std::int32_t Module::finish(const Call& call, Outcome outcome) {
  // A command that fails completes at once, so that nobody waits for it. Whether real modules
  // call the completion of a command they refuse in its call is not known.
  if (outcome.result < 0) {
    complete(call, outcome.result);
    return outcome.result;
  }
  const CompletionRule rule = completionFor(call);
  const std::uint64_t id = nextJobId_++;
  Job& job = jobs_[id];
  job.call = call;
  job.work = std::move(outcome.work);
  job.effect = std::move(outcome.effect);
  job.rule = rule;
  job.result = outcome.result;
  job.workDone = job.work == nullptr;
  // A start answers 1 (still running) in its call, every other command 0 though it completes
  // later. Which of the two real modules answer, and for which commands, is not known.
  if (rule.mode != maidsimCompleteInCall) return call.command == commandStart ? resultPending : outcome.result;

  if (!job.workDone) runWork(id, WorkSteps::toEnd);
  deliverEvents(EventsDue::immediate);
  // Work that stalled leaves the command pending for good.
  if (auto found = jobs_.find(id); found != jobs_.end() && found->second.workDone) completeJob(id);
  return outcome.result;
}

void Module::completeJob(std::uint64_t jobId) {
  auto found = jobs_.find(jobId);
  if (found == jobs_.end()) return;  // its object was closed under it
  Job job = std::move(found->second);
  jobs_.erase(found);
  std::int32_t result = job.result;
  if (job.rule.mode == maidsimCompleteLateFailure) {
    result = job.rule.result;
  } else if (result == resultNoError && job.effect) {
    OpenObject* object = tree.find(job.call.object);
    if (object == nullptr) return;
    result = job.effect(*this, *object);
  }
  // Events the command raised come before its completion. Whether real modules announce a
  // capture's items before or after the capture completes is not known.
  deliverEvents(EventsDue::immediate);
  complete(job.call, result);
}

void Module::startBackgroundWork(MaidObject* owner, std::unique_ptr<Work> work) {
  Job& job = jobs_[nextJobId_++];
  job.call.object = owner;
  job.work = std::move(work);
}

// --- Polling ----------------------------------------------------------------------------------

// A poll serves the whole module, whichever object it is sent to. Whether a real module's poll
// on one object also runs the callbacks and completions of the others is not known.
std::int32_t Module::poll() {
  deliverUserRequests();
  deliverEvents(EventsDue::withPolled);
  std::vector<std::uint64_t> ids;
  for (const auto& [id, job] : jobs_) ids.push_back(id);
  bool failPoll = false;
  for (std::uint64_t id : ids) {
    auto found = jobs_.find(id);
    if (found == jobs_.end() || found->second.busy) continue;
    ++found->second.pollsSeen;
    if (!found->second.workDone) {
      runWork(id, WorkSteps::one);
      found = jobs_.find(id);
      if (found == jobs_.end()) continue;
    }
    const Job& job = found->second;
    const bool due = job.pollsSeen >= job.rule.polls;
    switch (job.rule.mode) {
      case maidsimCompleteAfterPolls:
        if (due && job.workDone) completeJob(id);
        break;
      // Whatever its work had done by then, the command ends with the error.
      case maidsimCompleteLateFailure:
        if (due) completeJob(id);
        break;
      case maidsimCompletePollError: failPoll = true; break;
      default: break;
    }
  }
  if (failPoll) return faults.pollError;
  return jobs_.empty() ? resultNoError : resultPending;
}

void Module::runWork(std::uint64_t id, WorkSteps steps) {
  for (;;) {
    auto found = jobs_.find(id);
    if (found == jobs_.end()) return;
    found->second.busy = true;
    const Work::Step step = found->second.work->step(*this);
    deliverEvents(EventsDue::immediate);
    found = jobs_.find(id);
    if (found == jobs_.end()) return;
    Job& job = found->second;
    job.busy = false;
    if (job.cancelled) {
      jobs_.erase(found);
      return;
    }
    if (step.done) {
      job.workDone = true;
      job.result = step.result;
      return;
    }
    if (steps == WorkSteps::one || step.stalled) return;
    if (step.waitUntil) waitUntil(*step.waitUntil);
  }
}

void Module::dropJobsOfClosedObjects() {
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if (tree.find(it->second.call.object) != nullptr) {
      ++it;
    } else if (it->second.busy) {
      it->second.cancelled = true;  // erased when its step returns
      ++it;
    } else {
      it = jobs_.erase(it);
    }
  }
}

void Module::raise(const MaidObject* target, std::uint32_t event, MaidParam data) {
  events_.push_back({target, event, data, false, false});
}

void Module::queueForPoll(const MaidObject* target, std::uint32_t event, MaidParam data, Filter filter) {
  events_.push_back({target, event, data, true, filter == Filter::asQueued});
}

void Module::queueUserRequest(std::uint32_t type, std::uint32_t defaultAnswer, std::string prompt,
                              std::string detail) {
  userRequests_.push_back({type, defaultAnswer, std::move(prompt), std::move(detail)});
}

void Module::deliverEvents(EventsDue which) {
  for (;;) {
    auto due = std::find_if(events_.begin(), events_.end(), [which](const PendingEvent& event) {
      return which == EventsDue::withPolled || !event.awaitPoll;
    });
    if (due == events_.end()) return;
    const PendingEvent event = *due;
    events_.erase(due);
    const OpenObject* target = tree.find(event.target);
    if (target == nullptr || target->event.proc == nullptr) continue;
    if (event.event == eventAddChild && !event.asQueued) {
      const auto children = childrenOf(*target);
      const auto child = static_cast<std::uint32_t>(event.data);
      // A child already opened, or gone again, is not announced. Whether real modules announce it
      // all the same is not known.
      if (tree.findChild(target->record, child) != nullptr ||
          std::find(children.begin(), children.end(), child) == children.end()) {
        continue;
      }
    }
    const MaidCallback callback = target->event;
    reinterpret_cast<MaidEventProc>(callback.proc)(callback.refCon, event.event, event.data);
  }
}

void Module::deliverUserRequests() {
  while (!userRequests_.empty()) {
    const PendingUserRequest pending = userRequests_.front();
    userRequests_.pop_front();
    const OpenObject* module = tree.find(objectModule, MAIDSIM_ANY);
    if (module == nullptr || module->userRequest.proc == nullptr) continue;
    MaidUserRequest request{pending.type, pending.defaultAnswer, 0,
                            pending.prompt.empty() ? nullptr : pending.prompt.c_str(),
                            pending.detail.empty() ? nullptr : pending.detail.c_str()};
    const MaidCallback callback = module->userRequest;
    records.lastUserRequestAnswer = reinterpret_cast<MaidUserRequestProc>(callback.proc)(callback.refCon, &request);
  }
}

// --- Object tree ------------------------------------------------------------------------------

std::vector<std::uint32_t> Module::childrenOf(const OpenObject& object) const {
  switch (object.type) {
    case objectModule:
      return settings.present ? std::vector<std::uint32_t>{settings.sourceId} : std::vector<std::uint32_t>{};
    case objectSource: return items.ids();
    case objectItem: {
      std::vector<std::uint32_t> kinds;
      for (std::uint32_t kind : {dataKindImage, dataKindVideo, dataKindThumbnail}) {
        if (object.item != nullptr && (object.item->dataTypes & kind) != 0) kinds.push_back(kind);
      }
      return kinds;
    }
    default: return {};
  }
}

std::int32_t Module::open(const Call& call) {
  if (call.dataType != typeObjectRef) return resultUnexpectedDataType;
  auto* record = call.pointer<MaidObject>();
  if (record == nullptr) return resultUnexpectedError;
  if (tree.find(record) != nullptr) return resultMissingObject;

  OpenObject object;
  object.record = record;
  object.id = call.param;
  if (call.object == nullptr) {
    if (call.param != 0) return resultMissingObject;
    if (tree.find(objectModule, MAIDSIM_ANY) != nullptr) return resultDeviceBusy;
    object.type = objectModule;
  } else {
    const OpenObject* parent = tree.find(call.object);
    if (parent == nullptr || parent->type == objectDataObj) return resultMissingObject;
    const auto children = childrenOf(*parent);
    if (std::find(children.begin(), children.end(), call.param) == children.end() ||
        tree.findChild(parent->record, call.param) != nullptr) {
      return resultMissingObject;
    }
    object.type = parent->type + 1;
    object.parent = parent->record;
    object.item = object.type == objectItem ? items.find(call.param) : parent->item;
  }
  OpenObject& added = tree.add(std::move(object));
  record->type = added.type;
  record->id = added.id;
  record->moduleRef = &added;
  return resultNoError;
}

std::int32_t Module::close(const Call& call, OpenObject& object) {
  const bool source = object.type == objectSource || object.type == objectModule;
  tree.close(call.object);
  // Its pending commands go without their completions. Whether real modules complete them (with
  // an error) when their object is closed is not known.
  // Nothing queued for a closed record may reach a record allocated later at the same address.
  std::erase_if(events_, [this](const PendingEvent& event) { return tree.find(event.target) == nullptr; });
  dropJobsOfClosedObjects();
  if (source) {
    // The session with the camera ends: so do its live view and a recording.
    liveView.stop();
    movie.reset();
    pendingLiveViewImage.clear();
  }
  return resultNoError;
}

Outcome Module::listChildren() {
  return later([](Module& module, OpenObject& object) -> std::int32_t {
    for (std::uint32_t child : module.childrenOf(object)) {
      if (module.tree.findChild(object.record, child) == nullptr) module.raise(object.record, eventAddChild, child);
    }
    return resultNoError;
  });
}

// Only a picture kept in the camera's memory leaves it once delivered. What real modules do with
// a picture saved to both the card and the memory is not known.
bool Module::removesDelivered() const {
  if (faults.removeObject) return *faults.removeObject;
  return settings.saveMedia == maidsimSaveToMemory;
}

// The item's open data objects are told first, then the source. Whether real modules announce
// the removal of data objects at all, and in which order, is not known.
bool Module::removeItem(std::uint32_t id) {
  if (!items.remove(id)) return false;
  if (const OpenObject* item = tree.find(objectItem, id)) {
    for (std::uint32_t kind : {dataKindImage, dataKindVideo, dataKindThumbnail}) {
      if (tree.findChild(item->record, kind) != nullptr) {
        queueForPoll(item->record, eventRemoveChild, kind, Filter::asQueued);
      }
    }
  }
  if (const OpenObject* source = openSource()) queueForPoll(source->record, eventRemoveChild, id, Filter::asQueued);
  return true;
}

void Module::setCameraPresent(bool present) {
  const OpenObject* source = openSource();
  const OpenObject* module = tree.find(objectModule, MAIDSIM_ANY);
  if (!present && settings.present && source != nullptr && module != nullptr) {
    queueForPoll(module->record, eventRemoveChild, source->id, Filter::asQueued);
  }
  settings.present = present;
}

TableContext Module::tableContext(const OpenObject& object) const {
  return {object.type, object.id, liveView.on(), movie.recording()};
}

void Module::sourceTableChanged(std::uint32_t event) {
  if (const OpenObject* source = openSource()) raise(source->record, event, 0);
}

Outcome Module::capabilityCount(const Call& call) {
  if (call.dataType != typeUnsignedRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto* count = call.pointer<std::uint32_t>();
  return later([count](Module& module, OpenObject& object) -> std::int32_t {
    *count = static_cast<std::uint32_t>(
        maid_sim::capabilityTable(module.tableContext(object), module.faults.table(object.type)).size());
    return resultNoError;
  });
}

// The caller's table has room for `param` entries: a table of another size has changed since,
// in the call or by its completion.
Outcome Module::capabilityTable(const Call& call, OpenObject& object) {
  if (call.dataType != typeCapTableRef) return fail(resultUnexpectedDataType);
  TableOverrides& overrides = faults.table(object.type);
  if (overrides.failTableReads > 0) {
    --overrides.failTableReads;
    return fail(resultCapTableChanged);
  }
  const std::size_t room = call.param;
  if (room != maid_sim::capabilityTable(tableContext(object), overrides).size()) return fail(resultCapTableChanged);
  if (room > 0 && call.data == 0) return fail(resultUnexpectedError);
  auto* out = call.pointer<MaidCapInfo>();
  return later([out, room](Module& module, OpenObject& target) -> std::int32_t {
    const auto table = maid_sim::capabilityTable(module.tableContext(target), module.faults.table(target.type));
    if (table.size() != room) return resultCapTableChanged;
    if (!table.empty()) std::memcpy(out, table.data(), table.size() * sizeof(MaidCapInfo));
    return resultNoError;
  });
}

Outcome Module::capabilityCommand(const Call& call, OpenObject& object) {
  const auto entry = capabilityEntry(tableContext(object), faults.table(object.type), call.param);
  if (!entry || (entry->operations & operationFor(call.command)) == 0) return fail(resultNotSupported);
  const CapabilityHandlers* handlers = findHandlers(call.param);
  Handler handler = nullptr;
  if (handlers != nullptr) {
    switch (call.command) {
      case commandGet: handler = handlers->get; break;
      case commandSet: handler = handlers->set; break;
      case commandGetArray: handler = handlers->getArray; break;
      case commandStart: handler = handlers->start; break;
      default: break;
    }
  }
  if (handler == nullptr) return fail(resultNotSupported);
  return handler(*this, object, call);
}

}  // namespace maid_sim
