// Releasing the shutter, acquiring an item's data, and removing an item from the camera.
#include "sim/maid/Delivery.h"
#include "sim/maid/Handlers.h"
#include "sim/maid/Marshal.h"

namespace maid_sim {
namespace {

// The shutter closes after the exposure; then the picture is on the camera.
class ShutterWork final : public Work {
 public:
  explicit ShutterWork(std::uint64_t dueMicros) : due_(dueMicros) {}
  Step step(Module& module) override {
    if (module.now() < due_) return {false, resultNoError, due_};
    module.takePicture();
    return {true, resultNoError, std::nullopt};
  }

 private:
  std::uint64_t due_;
};

std::uint64_t shutterDue(Module& module) {
  const Timing& timing = module.settings.timing;
  return module.now() + timing.shutterMicros + module.random(timing.shutterJitterMicros);
}

Outcome startCapture(Module& module, OpenObject&, const Call&) {
  return {resultNoError, std::make_unique<ShutterWork>(shutterDue(module)), nullptr};
}

// Completes without waiting for the picture, which appears once the shutter has closed.
Outcome startCaptureNoWait(Module&, OpenObject&, const Call&) {
  return later([](Module& module, OpenObject& source) -> std::int32_t {
    const std::uint64_t due = shutterDue(module);
    if (due <= module.now()) {
      module.takePicture();
    } else {
      module.startBackgroundWork(source.record, std::make_unique<ShutterWork>(due));
    }
    return resultNoError;
  });
}

// The data arrives during the polls; a camera saving into its memory lets go of the item once
// the acquire has completed.
Outcome startAcquire(Module& module, OpenObject& object, const Call&) {
  if (object.item == nullptr) return fail(resultMissingObject);
  if (object.data.proc == nullptr) return fail(resultNotInitialized);
  auto work = std::make_unique<DeliveryWork>(module, object);
  const bool remove = work->removesItem();
  const std::uint32_t itemId = object.item->id;
  return {resultNoError, std::move(work), [remove, itemId](Module& m, OpenObject&) -> std::int32_t {
            if (remove) m.removeItem(itemId);
            return resultNoError;
          }};
}

Outcome startRemove(Module& module, OpenObject& object, const Call&) {
  if (object.item == nullptr || module.items.find(object.item->id) == nullptr) return fail(resultMissingObject);
  return later([itemId = object.item->id](Module& m, OpenObject&) -> std::int32_t {
    if (!m.removeItem(itemId)) return resultMissingObject;
    m.records.removedItems.push_back(itemId);
    return resultNoError;
  });
}

constexpr CapabilityHandlers kHandlers[] = {
    {capCapture, nullptr, nullptr, nullptr, startCapture},
    {capCaptureNoWait, nullptr, nullptr, nullptr, startCaptureNoWait},
    {capAcquire, nullptr, nullptr, nullptr, startAcquire},
    {kNkMAIDCapability_Remove, nullptr, nullptr, nullptr, startRemove},
};

}  // namespace

std::span<const CapabilityHandlers> captureHandlers() { return kHandlers; }

}  // namespace maid_sim
