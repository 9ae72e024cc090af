// The camera settings the program lists and sets: packed-text lists, AF mode values, AF area,
// save media, battery level and camera type.
#include <vector>

#include "sim/maid/Handlers.h"
#include "sim/maid/Marshal.h"

namespace maid_sim {
namespace {

// Points into the live settings, so a write through it changes what the next get reports. Null
// means the settings hold no list for this capability, which the handlers answer with not
// supported.
TextList* textList(Module& module, std::uint32_t capability) {
  auto found = module.settings.textLists.find(capability);
  return found == module.settings.textLists.end() ? nullptr : &found->second;
}

EnumShape textShape(const TextList& list) {
  // The element count is the length of the packed text, not the number of entries, while current
  // is the index of an entry. Bounds checks on an index therefore use count() and never this size.
  return {kArrayOfPackedTexts, static_cast<std::uint32_t>(list.packed.size()), list.current, 0, 1};
}

Outcome getTextList(Module& module, OpenObject&, const Call& call) {
  const TextList* list = textList(module, call.param);
  return list == nullptr ? fail(resultNotSupported) : putEnum(call, textShape(*list));
}

// Builds the same shape as the plain get, so the size announced there matches the text delivered
// here as long as the list is unchanged between the two calls.
Outcome getTextListArray(Module& module, OpenObject&, const Call& call) {
  const TextList* list = textList(module, call.param);
  if (list == nullptr) return fail(resultNotSupported);
  return putEnumElements(call, textShape(*list), bytesOf(list->packed.data(), list->packed.size()));
}

// The index is checked at the call so that a bad one is refused at once, but the list changes only
// in the effect at completion. A get made in between still reports the old entry.
Outcome setTextList(Module& module, OpenObject&, const Call& call) {
  TextList* list = textList(module, call.param);
  if (list == nullptr) return fail(resultNotSupported);
  const Taken taken = takeIndex(call);
  if (taken.result != resultNoError) return fail(taken.result);
  if (taken.value >= list->count()) return fail(resultValueOutOfBounds);
  // Captures the capability and the index rather than the list pointer, which might not outlive
  // the wait. If index 5 was accepted from six entries and four remain at completion, the command
  // ends out of bounds and the current entry stays as it was.
  return later([capability = call.param, index = taken.value](Module& module, OpenObject&) -> std::int32_t {
    // The list may have been replaced since the call.
    TextList* current = textList(module, capability);
    if (current == nullptr || index >= current->count()) return resultValueOutOfBounds;
    current->current = index;
    return resultNoError;
  });
}

EnumShape afModeShape(const Settings& settings) {
  // The current value is a position in afModes, not the mode value stored there.
  return {kArrayOfUnsigned, static_cast<std::uint32_t>(settings.afModes.size()), settings.afModeIndex, 0, 4};
}

Outcome getAFMode(Module& module, OpenObject&, const Call& call) { return putEnum(call, afModeShape(module.settings)); }

Outcome getAFModeArray(Module& module, OpenObject&, const Call& call) {
  const auto& values = module.settings.afModes;
  return putEnumElements(call, afModeShape(module.settings), bytesOf(values.data(), values.size()));
}

// Takes a position as well: with three modes, 2 selects the third and 3 is refused, whatever
// values the modes have.
Outcome setAFMode(Module& module, OpenObject&, const Call& call) {
  const Taken taken = takeIndex(call);
  if (taken.result != resultNoError) return fail(taken.result);
  if (taken.value >= module.settings.afModes.size()) return fail(resultValueOutOfBounds);
  return later([index = taken.value](Module& m, OpenObject&) -> std::int32_t {
    // Checked again because afModes may have become shorter between the call and its completion; a
    // stale index must not be stored, as later gets report it unchecked.
    if (index >= m.settings.afModes.size()) return resultValueOutOfBounds;
    m.settings.afModeIndex = index;
    return resultNoError;
  });
}

// Unsigned settings with values 0 to `highest`.
std::uint32_t* unsignedSetting(Module& module, std::uint32_t capability, std::uint32_t& highest) {
  // The one place that ties a capability to its field and its limit, shared by get and set. The
  // limit is written only for a known capability, so callers test the pointer before using it.
  switch (capability) {
    case capAFArea: highest = 2; return &module.settings.afArea;  // face, wide, normal
    case capSaveMedia: highest = 2; return &module.settings.saveMedia;  // card, SDRAM, both
    default: return nullptr;
  }
}

Outcome getUnsignedSetting(Module& module, OpenObject&, const Call& call) {
  std::uint32_t highest = 0;
  const std::uint32_t* value = unsignedSetting(module, call.param, highest);
  return value == nullptr ? fail(resultNotSupported) : putUnsigned(call, *value);
}

Outcome setUnsignedSetting(Module& module, OpenObject&, const Call& call) {
  std::uint32_t highest = 0;
  std::uint32_t* value = unsignedSetting(module, call.param, highest);
  if (value == nullptr) return fail(resultNotSupported);
  const Taken taken = takeUnsigned(call);
  if (taken.result != resultNoError) return fail(taken.result);
  if (taken.value > highest) return fail(resultValueOutOfBounds);
  // Unlike the list setters, this needs no second check: the limits are constants in
  // unsignedSetting, and the capability already resolved to a field at the call, so the lookup
  // cannot return null here.
  return later([capability = call.param, chosen = taken.value](Module& m, OpenObject&) -> std::int32_t {
    std::uint32_t unused = 0;
    *unsignedSetting(m, capability, unused) = chosen;
    return resultNoError;
  });
}

// Answered at once from the settings, through putInteger where the other single values use
// putUnsigned. Its table row has no set handler.
Outcome getBatteryLevel(Module& module, OpenObject&, const Call& call) {
  return putInteger(call, module.settings.battery);
}

Outcome getCameraType(Module& module, OpenObject&, const Call& call) {
  return putUnsigned(call, module.settings.cameraType);
}

// Each row gives the capability, then its get, set and get-array handlers, with nullptr where
// there is none. Rows share handlers, which tell capabilities apart by call.param. A new text row
// therefore also needs a list in settings.textLists, and a new unsigned row a case in
// unsignedSetting; without it the handlers answer not supported.
constexpr CapabilityHandlers kHandlers[] = {
    {capIsoSensitivity, getTextList, setTextList, getTextListArray, nullptr},
    {capCompression, getTextList, setTextList, getTextListArray, nullptr},
    {capWhiteBalance, getTextList, setTextList, getTextListArray, nullptr},
    {capImageSize, getTextList, setTextList, getTextListArray, nullptr},
    {capAFMode, getAFMode, setAFMode, getAFModeArray, nullptr},
    {capAFArea, getUnsignedSetting, setUnsignedSetting, nullptr, nullptr},
    {capSaveMedia, getUnsignedSetting, setUnsignedSetting, nullptr, nullptr},
    {capBatteryLevel, getBatteryLevel, nullptr, nullptr, nullptr},
    {capCameraType, getCameraType, nullptr, nullptr, nullptr},
};

}  // namespace

// The span views a table with static lifetime, so callers may keep it.
std::span<const CapabilityHandlers> settingHandlers() { return kHandlers; }

}  // namespace maid_sim
