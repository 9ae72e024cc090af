// Capabilities of the object tree itself: callbacks, children, names, data kinds, module mode.
#include <vector>

#include "sim/maid/Handlers.h"
#include "sim/maid/Marshal.h"

namespace maid_sim {
namespace {

// Returns the address of the slot inside the object, so setCallback() can use the same lookup both
// to test for support and to write. Null means the capability is not a callback.
MaidCallback* callbackSlot(OpenObject& object, std::uint32_t capability) {
  switch (capability) {
    case capProgressCallback: return &object.progress;
    case capEventCallback: return &object.event;
    case capDataCallback: return &object.data;
    case capUserRequestCallback: return &object.userRequest;
    default: return nullptr;
  }
}

// Checks the request at once and leaves the store to the deferred step. With typeNone the callback
// stays zeroed, which clears the registration.
Outcome setCallback(Module&, OpenObject& object, const Call& call) {
  if (callbackSlot(object, call.param) == nullptr) return fail(resultNotSupported);
  MaidCallback callback{};
  if (call.dataType != typeNone) {
    if (call.dataType != typeCallbackRef) return fail(resultUnexpectedDataType);
    if (call.data == 0) return fail(resultUnexpectedError);
    // Copied by value here and into the closure, so the deferred step does not depend on the
    // caller's structure still existing.
    callback = *call.pointer<MaidCallback>();
  }
  const std::uint32_t capability = call.param;
  return later([capability, callback](Module& module, OpenObject& target) -> std::int32_t {
    // Looked up again on the object the closure is given. It cannot be null, because the slot
    // depends only on the capability and that was checked before deferring.
    MaidCallback* slot = callbackSlot(target, capability);
    // Must be read before the slot is overwritten. Replacing one callback with another does not
    // announce the camera again, but clearing it and then setting it does.
    const bool first = slot->proc == nullptr;
    *slot = callback;
    // A camera already attached is announced once the module can tell someone. Whether real
    // modules announce a camera that was attached before the session is not known.
    if (first && callback.proc != nullptr && capability == capEventCallback && target.type == objectModule &&
        module.settings.present && module.settings.announceSource) {
      module.queueForPoll(target.record, eventAddChild, module.settings.sourceId, Module::Filter::unlessChildOpen);
    }
    return resultNoError;
  });
}

// Shared by getChildren() and getChildrenArray(), so both describe the list in the same way.
EnumShape childrenShape(std::uint32_t count) { return {kArrayOfUnsigned, count, 0, 0, 4}; }

// Gives the shape only; the ids come from getChildrenArray(). Each call asks for the children
// afresh, so the count can differ if the tree changes in between.
Outcome getChildren(Module& module, OpenObject& object, const Call& call) {
  return putEnum(call, childrenShape(static_cast<std::uint32_t>(module.childrenOf(object).size())));
}

Outcome getChildrenArray(Module& module, OpenObject& object, const Call& call) {
  const std::vector<std::uint32_t> children = module.childrenOf(object);
  return putEnumElements(call, childrenShape(static_cast<std::uint32_t>(children.size())),
                         bytesOf(children.data(), children.size()));
}

// An object that is neither module nor source takes its item's name, or an empty text when it has
// no item.
Outcome getName(Module& module, OpenObject& object, const Call& call) {
  switch (object.type) {
    case objectModule: return putText(call, "Type0021 Module");
    case objectSource: return putText(call, module.settings.name);
    default: return putText(call, object.item != nullptr ? object.item->name : std::string());
  }
}

Outcome getDataTypes(Module&, OpenObject& object, const Call& call) {
  return putUnsigned(call, object.item != nullptr ? object.item->dataTypes : 0);
}

Outcome getModuleMode(Module& module, OpenObject&, const Call& call) {
  return putUnsigned(call, module.settings.moduleMode);
}

// The value is taken and checked now but stored by the deferred step, so getModuleMode() reports
// the old mode until that has run.
Outcome setModuleMode(Module&, OpenObject&, const Call& call) {
  const Taken taken = takeUnsigned(call);
  if (taken.result != resultNoError) return fail(taken.result);
  return later([mode = taken.value](Module& module, OpenObject&) -> std::int32_t {
    module.settings.moduleMode = mode;
    return resultNoError;
  });
}

// After the capability come the getter, the setter and the array getter; null marks an operation
// without a handler here. The four callback rows share setCallback(), which tells them apart by
// call.param.
constexpr CapabilityHandlers kHandlers[] = {
    {capProgressCallback, nullptr, setCallback, nullptr, nullptr},
    {capEventCallback, nullptr, setCallback, nullptr, nullptr},
    {capDataCallback, nullptr, setCallback, nullptr, nullptr},
    {capUserRequestCallback, nullptr, setCallback, nullptr, nullptr},
    {capChildren, getChildren, nullptr, getChildrenArray, nullptr},
    {capName, getName, nullptr, nullptr, nullptr},
    {capDataTypes, getDataTypes, nullptr, nullptr, nullptr},
    {kNkMAIDCapability_ModuleMode, getModuleMode, setModuleMode, nullptr, nullptr},
};

}  // namespace

// The span points at an array with static storage, so it stays valid for the whole run.
std::span<const CapabilityHandlers> treeHandlers() { return kHandlers; }

}  // namespace maid_sim
