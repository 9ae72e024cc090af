// Live view on and off, its images, and the contrast AF.
#include <algorithm>
#include <cstring>

#include "sim/maid/Handlers.h"
#include "sim/maid/Marshal.h"

namespace maid_sim {
namespace {

// What header cameras of other types put before the JPEG frame, and how long it is, is not
// known; 128 bytes holds every field the program reads.
constexpr std::uint32_t kHeaderSizeType69 = 384;
constexpr std::uint32_t kHeaderSizeOtherTypes = 128;
constexpr std::uint32_t kArrayOfBytes = 1;

Outcome getLiveView(Module& module, OpenObject&, const Call& call) {
  return putUnsigned(call, module.liveView.on() ? 1 : 0);
}

Outcome setLiveView(Module& module, OpenObject&, const Call& call) {
  const Taken taken = takeUnsigned(call);
  if (taken.result != resultNoError) return fail(taken.result);
  if (taken.value > 1) return fail(resultValueOutOfBounds);
  const bool on = taken.value == 1;
  if (!on && module.movie.recording()) return fail(resultDeviceBusy);
  return later([on](Module& m, OpenObject&) -> std::int32_t {
    if (on == m.liveView.on()) return resultNoError;
    if (!on && m.movie.recording()) return resultDeviceBusy;
    if (on) {
      m.liveView.start(m.now());
    } else {
      m.liveView.stop();
      m.pendingLiveViewImage.clear();
    }
    // The live-view capabilities come and go with live view. Whether real modules list them
    // only while it runs, and say so with this event, is not known.
    m.sourceTableChanged(eventCapChange);
    return resultNoError;
  });
}

std::uint32_t currentAFMode(const Settings& settings) {
  return settings.afModeIndex < settings.afModes.size() ? settings.afModes[settings.afModeIndex] : 0;
}

Outcome setContrastAF(Module& module, OpenObject&, const Call& call) {
  const Taken taken = takeUnsigned(call);
  if (taken.result != resultNoError) return fail(taken.result);
  if (!LiveView::drivesFocus(currentAFMode(module.settings))) return fail(resultNotSupported);
  return later([](Module& m, OpenObject&) -> std::int32_t {
    return m.liveView.startContrastAF(currentAFMode(m.settings)) ? resultNoError : resultNotSupported;
  });
}

// A new image, taken when the camera has one ready.
std::vector<std::uint8_t> takeImage(Module& module) {
  const Settings& settings = module.settings;
  const Faults& faults = module.faults;
  FrameRequest request;
  request.headerSize = faults.liveViewHeaderSize != MAIDSIM_ANY
                           ? faults.liveViewHeaderSize
                           : (settings.cameraType == 69 ? kHeaderSizeType69 : kHeaderSizeOtherTypes);
  request.afMode = currentAFMode(settings);
  request.afArea = settings.afArea;
  request.model = settings.name;
  request.settings = module.settingsLine();
  request.headerOverride = faults.liveViewHeader;
  const bool paced = settings.timing.paceLiveView;
  if (paced) {
    const std::int64_t due = module.liveView.nextFrameDue();
    if (due > 0) module.waitUntil(static_cast<std::uint64_t>(due));
  }
  std::vector<std::uint8_t> image = module.liveView.takeFrame(request, module.now(), paced);
  if (faults.liveViewImageCut > 0 && image.size() > faults.liveViewImageCut) image.resize(faults.liveViewImageCut);
  return image;
}

void describeImage(MaidArray& array, std::size_t size) {
  array.arrayType = kArrayOfBytes;
  array.elements = static_cast<std::uint32_t>(size);
  array.dimSize1 = static_cast<std::uint32_t>(size);
  array.dimSize2 = 0;
  array.dimSize3 = 0;
  array.elementSize = 1;
}

// The size of the image the get-array call will hand out: the camera takes it when the command
// completes.
Outcome getLiveViewImage(Module&, OpenObject&, const Call& call) {
  if (call.dataType != typeArrayRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto* array = call.pointer<MaidArray>();
  return later([array](Module& m, OpenObject&) -> std::int32_t {
    m.pendingLiveViewImage = takeImage(m);
    describeImage(*array, m.pendingLiveViewImage.size());
    return resultNoError;
  });
}

Outcome getLiveViewImageArray(Module& module, OpenObject&, const Call& call) {
  if (call.dataType != typeArrayRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto* array = call.pointer<MaidArray>();
  if (module.pendingLiveViewImage.empty()) module.pendingLiveViewImage = takeImage(module);
  const std::uint64_t room = static_cast<std::uint64_t>(array->elements) * array->elementSize;
  if (room < module.pendingLiveViewImage.size()) return fail(resultBufferTooSmall);
  if (array->data == nullptr) return fail(resultUnexpectedError);
  return later([array, image = module.pendingLiveViewImage](Module&, OpenObject&) -> std::int32_t {
    std::memcpy(array->data, image.data(), image.size());
    describeImage(*array, image.size());
    return resultNoError;
  });
}

constexpr CapabilityHandlers kHandlers[] = {
    {capLiveView, getLiveView, setLiveView, nullptr, nullptr},
    {capContrastAF, nullptr, setContrastAF, nullptr, nullptr},
    {capLiveViewImage, getLiveViewImage, nullptr, getLiveViewImageArray, nullptr},
};

}  // namespace

std::span<const CapabilityHandlers> liveViewHandlers() { return kHandlers; }

}  // namespace maid_sim
