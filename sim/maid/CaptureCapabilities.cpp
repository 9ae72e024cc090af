// Releasing the shutter, acquiring an item's data, and removing an item from the camera.
#include "maid/Delivery.h"
#include "maid/Handlers.h"
#include "maid/Marshal.h"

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
  return {resultNoError, std::make_unique<ShutterWork>(shutterDue(module))};
}

// Completes without waiting for the picture, which appears once the shutter has closed.
Outcome startCaptureNoWait(Module& module, OpenObject& object, const Call&) {
  const std::uint64_t due = shutterDue(module);
  if (due <= module.now()) {
    module.takePicture();
  } else {
    module.startBackgroundWork(object.record, std::make_unique<ShutterWork>(due));
  }
  return done();
}

Outcome startAcquire(Module& module, OpenObject& object, const Call&) {
  if (object.item == nullptr) return fail(resultMissingObject);
  if (object.data.proc == nullptr) return fail(resultNotInitialized);
  return {resultNoError, std::make_unique<DeliveryWork>(module, object)};
}

Outcome startRemove(Module& module, OpenObject& object, const Call&) {
  if (object.item == nullptr || !module.items.remove(object.item->id)) return fail(resultMissingObject);
  module.records.removedItems.push_back(object.item->id);
  return done();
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
