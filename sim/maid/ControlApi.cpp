// The test control functions: each takes the module's lock and works on its one instance.
#include <algorithm>
#include <cstring>

#include "sim/maid/MaidSim.h"
#include "sim/maid/Module.h"

using maid_sim::Module;

namespace {

// Runs `action` on the module under its lock.
template <typename Action>
auto withModule(Action action) {
  // The mutex belongs to the module, so the instance has to be fetched before it can be locked.
  Module& module = maid_sim::theModule();
  std::lock_guard lock(module.mutex());
  // The `auto` return type returns by value, so the result is complete before the guard unlocks.
  // An action should return plain values and not pointers into the module, which the lock would no
  // longer cover.
  return action(module);
}

// Gives a pointer into the settings map, or null when the capability has no text list, which is
// how the value functions tell lists from plain settings. Use it only while the lock is held.
maid_sim::TextList* textList(Module& module, std::uint32_t capability) {
  auto found = module.settings.textLists.find(capability);
  return found == module.settings.textLists.end() ? nullptr : &found->second;
}

// Copies as much as fits and returns the number of bytes copied. A null source, a null buffer or
// an offset at or past the end gives 0, so a caller reading in chunks can stop at 0.
std::uint32_t copyOut(const std::vector<std::uint8_t>* bytes, std::uint32_t offset, void* buffer, std::uint32_t size) {
  if (bytes == nullptr || buffer == nullptr || offset >= bytes->size()) return 0;
  // The check above keeps the subtraction from wrapping. With 100 bytes, offset 90 and size 64,
  // this copies the last 10.
  const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(size, bytes->size() - offset));
  std::memcpy(buffer, bytes->data() + offset, length);
  return length;
}

std::int32_t readRecord(const std::vector<MaidSimCommandRecord>& records, std::uint32_t index,
                        MaidSimCommandRecord* out) {
  // A bad index or a null `out` gives -1 and writes nothing.
  if (index >= records.size() || out == nullptr) return -1;
  *out = records[index];
  return 0;
}

}  // namespace

extern "C" {

// --- Whole module -------------------------------------------------------------------------

void MaidSim_Reset(void) {
  withModule([](Module& m) { m.reset(); });
}

void MaidSim_SetTiming(std::uint32_t shutterMillis, std::uint32_t bytesPerSecond, std::int32_t paceLiveView) {
  withModule([&](Module& m) {
    // The milliseconds are widened before the multiplication: 5,000,000 ms is 5,000,000,000 µs,
    // which does not fit in 32 bits. The whole timing is replaced, and a rate of 0 makes
    // DeliveryWork send without pacing.
    m.settings.timing = {std::uint64_t{shutterMillis} * 1000, 0, bytesPerSecond, paceLiveView != 0};
  });
}

void MaidSim_UseRealClock(std::int32_t real) {
  withModule([&](Module& m) { m.setClock(real != 0); });
}

void MaidSim_AdvanceClock(std::uint64_t micros) {
  withModule([&](Module& m) { m.advanceClock(micros); });
}

// --- The camera -----------------------------------------------------------------------------

void MaidSim_SetCameraPresent(std::int32_t present) {
  withModule([&](Module& m) { m.setCameraPresent(present != 0); });
}

void MaidSim_SetSourceId(std::uint32_t id) {
  withModule([&](Module& m) { m.settings.sourceId = id; });
}

void MaidSim_SetAnnounceSource(std::int32_t announce) {
  withModule([&](Module& m) { m.settings.announceSource = announce != 0; });
}

void MaidSim_SetCameraType(std::uint32_t type) {
  withModule([&](Module& m) { m.settings.cameraType = type; });
}

void MaidSim_SetCameraName(const char* name) {
  // A null name becomes an empty one, because a string must not be built from a null pointer.
  withModule([&](Module& m) { m.settings.name = name != nullptr ? name : ""; });
}

// --- Capability tables ------------------------------------------------------------------------

void MaidSim_RemoveCapability(std::uint32_t objectType, std::uint32_t capability) {
  // Calls add up: each one adds to what is already removed for this object type.
  withModule([&](Module& m) { m.faults.table(objectType).removed.insert(capability); });
}

void MaidSim_SetCapabilityType(std::uint32_t objectType, std::uint32_t capability, std::uint32_t type) {
  withModule([&](Module& m) { m.faults.table(objectType).reportedType[capability] = type; });
}

void MaidSim_DropCapabilityOperations(std::uint32_t objectType, std::uint32_t capability, std::uint32_t operations) {
  // Operations accumulate over calls: dropping 0x1 and then 0x4 leaves 0x5 dropped. The type
  // override above is replaced instead.
  withModule([&](Module& m) { m.faults.table(objectType).droppedOperations[capability] |= operations; });
}

void MaidSim_FailNextTableRead(std::uint32_t objectType, std::uint32_t times) {
  // A second call replaces the remaining count and does not add to it.
  withModule([&](Module& m) { m.faults.table(objectType).failTableReads = times; });
}

// --- Values -----------------------------------------------------------------------------------

std::int32_t MaidSim_SetValue(std::uint32_t capability, std::int64_t value) {
  return withModule([&](Module& m) -> std::int32_t {
    maid_sim::Settings& s = m.settings;
    // Keeps the low 32 bits, so -1 turns into 4294967295. Range checks below therefore use `value`
    // itself.
    const auto asUnsigned = static_cast<std::uint32_t>(value);
    // Lists are looked up first, so a capability that has one never reaches the switch. Its value
    // is the index of the chosen entry, not the text.
    if (maid_sim::TextList* list = textList(m, capability)) {
      // Testing the full 64-bit value matters: 4294967296 would be cut to 0 and pass as the first
      // entry. An empty list refuses every index.
      if (value < 0 || value >= list->count()) return resultValueOutOfBounds;
      list->current = asUnsigned;
      return resultNoError;
    }
    switch (capability) {
      case capBatteryLevel: s.battery = static_cast<std::int32_t>(value); return resultNoError;
      case capCameraType: s.cameraType = asUnsigned; return resultNoError;
      case capAFArea: s.afArea = asUnsigned; return resultNoError;
      case capSaveMedia: s.saveMedia = asUnsigned; return resultNoError;
      case kNkMAIDCapability_ModuleMode: s.moduleMode = asUnsigned; return resultNoError;
      case capAFMode:
        // The value is an index into the mode table, not a mode. With three modes, 0 to 2 are
        // accepted.
        if (value < 0 || value >= static_cast<std::int64_t>(s.afModes.size())) return resultValueOutOfBounds;
        s.afModeIndex = asUnsigned;
        return resultNoError;
      // Live view and movie recording end up here too: MaidSim_GetValue reports them, but they
      // cannot be set as values.
      default: return resultNotSupported;
    }
  });
}

std::int64_t MaidSim_GetValue(std::uint32_t capability) {
  return withModule([&](Module& m) -> std::int64_t {
    const maid_sim::Settings& s = m.settings;
    // Mirrors MaidSim_SetValue: a text list answers with its current index, ahead of the switch.
    if (const maid_sim::TextList* list = textList(m, capability)) return list->current;
    switch (capability) {
      case capBatteryLevel: return s.battery;
      case capCameraType: return s.cameraType;
      case capAFArea: return s.afArea;
      case capSaveMedia: return s.saveMedia;
      case kNkMAIDCapability_ModuleMode: return s.moduleMode;
      case capAFMode: return s.afModeIndex;
      // Live view and movie state are asked from the objects that run them, as no setting holds
      // them.
      case capLiveView: return m.liveView.on() ? 1 : 0;
      case capMovieRecord: return m.movie.recording() ? 1 : 0;
      // An unknown capability reads as 0, which a caller cannot tell from a real value of 0.
      default: return 0;
    }
  });
}

std::int32_t MaidSim_SetTextList(std::uint32_t capability, const char* packed, std::uint32_t bytes,
                                 std::uint32_t current) {
  return withModule([&](Module& m) -> std::int32_t {
    maid_sim::TextList* list = textList(m, capability);
    // Only an existing list can be replaced; this call does not give a capability a list it
    // lacked.
    if (list == nullptr) return resultNotSupported;
    // Null is accepted together with a length of 0, which empties the list.
    if (packed == nullptr && bytes > 0) return resultUnexpectedError;
    // The bytes are copied by length, so the text may contain zero bytes and the caller may free
    // its buffer afterwards.
    list->packed.assign(packed, packed + bytes);
    list->current = current;
    return resultNoError;
  });
}

std::uint32_t MaidSim_GetTextList(std::uint32_t capability, char* buffer, std::uint32_t size) {
  return withModule([&](Module& m) -> std::uint32_t {
    const maid_sim::TextList* list = textList(m, capability);
    if (list == nullptr) return 0;
    const auto length = static_cast<std::uint32_t>(list->packed.size());
    // All or nothing, unlike copyOut: a 20-byte list with a 10-byte buffer writes nothing and
    // still returns 20. A caller can pass null first to learn the size.
    if (buffer != nullptr && size >= length) std::memcpy(buffer, list->packed.data(), length);
    return length;
  });
}

std::int32_t MaidSim_SetAFModeValues(const std::uint32_t* values, std::uint32_t count, std::uint32_t current) {
  return withModule([&](Module& m) -> std::int32_t {
    // As with text lists, null is fine when the count is 0 and leaves the table empty.
    if (values == nullptr && count > 0) return resultUnexpectedError;
    m.settings.afModes.assign(values, values + count);
    m.settings.afModeIndex = current;
    return resultNoError;
  });
}

// --- Commands ---------------------------------------------------------------------------------

void MaidSim_SetCompletion(std::uint32_t command, std::uint32_t capability, std::int32_t mode, std::uint32_t polls) {
  withModule([&](Module& m) {
    // The cast only sees 0 to 4: a mode of 7 becomes 4 and -3 becomes 0.
    const auto chosen = static_cast<MaidSimCompletionMode>(std::clamp(mode, 0, 4));
    // There is one rule per pair of command and capability, and a new one replaces the old.
    // MAIDSIM_ANY in either place makes a wider rule, which Faults::completionFor tries only after
    // the exact pair.
    m.faults.completion[{command, capability}] = {chosen, std::max<std::uint32_t>(polls, 1), resultUnexpectedError};
  });
}

void MaidSim_SetLateFailure(std::uint32_t command, std::uint32_t capability, std::uint32_t polls, std::int32_t result) {
  withModule([&](Module& m) {
    // Shares its map with MaidSim_SetCompletion, so whichever of the two was called last for a
    // pair decides. Here the caller picks the result.
    m.faults.completion[{command, capability}] = {maidsimCompleteLateFailure, std::max<std::uint32_t>(polls, 1), result};
  });
}

void MaidSim_SetPendingPolls(std::uint32_t polls) {
  withModule([&](Module& m) { m.settings.pendingPolls = polls; });
}

void MaidSim_SetPollError(std::int32_t result) {
  withModule([&](Module& m) { m.faults.pollError = result; });
}

void MaidSim_FailCommandOn(std::uint32_t objectType, std::uint32_t command, std::uint32_t capability,
                           std::int32_t result, std::uint32_t times) {
  // Order matters: takeCommandFailure uses the first match, so an older, wider entry hides a
  // newer, narrower one until it is used up. With `times` 2 the entry fails two calls and is
  // erased; with 0 it never runs out.
  withModule([&](Module& m) { m.faults.commandFailures.push_back({objectType, command, capability, result, times}); });
}

void MaidSim_FailCommand(std::uint32_t command, std::uint32_t capability, std::int32_t result, std::uint32_t times) {
  // The lock is left to MaidSim_FailCommandOn, so it is taken just once. The wildcard matches
  // every object type.
  MaidSim_FailCommandOn(MAIDSIM_ANY, command, capability, result, times);
}

// --- Capture and delivery -----------------------------------------------------------------

void MaidSim_SetFilesPerShot(std::uint32_t files) {
  withModule([&](Module& m) { m.faults.filesPerShot = files; });
}

void MaidSim_SetItemsAppear(std::int32_t appear) {
  withModule([&](Module& m) { m.faults.itemsAppear = appear != 0; });
}

void MaidSim_SetItemDataTypes(std::uint32_t kinds) {
  withModule([&](Module& m) { m.faults.itemDataTypes = kinds; });
}

void MaidSim_SetItemIdReuse(std::int32_t reuse) {
  withModule([&](Module& m) { m.items.setIdReuse(reuse != 0); });
}

void MaidSim_SetPictureSize(std::uint32_t width, std::uint32_t height) {
  withModule([&](Module& m) {
    // Each side is capped separately, so 20000 × 100 becomes 16384 × 100. Zero is kept as it is.
    m.settings.pictureWidth = std::min<std::uint32_t>(width, 16384);
    m.settings.pictureHeight = std::min<std::uint32_t>(height, 16384);
  });
}

void MaidSim_SetPictureBytes(const void* bytes, std::uint32_t size) {
  withModule([&](Module& m) {
    if (bytes == nullptr) {
      // Null removes the override, whatever the size says. A non-null pointer with size 0 instead
      // sets an empty one.
      m.faults.pictureBytes.reset();
    } else {
      const auto* first = static_cast<const std::uint8_t*>(bytes);
      // The bytes are copied into a new shared block, so a later call does not change data that
      // someone still holds.
      m.faults.pictureBytes = std::make_shared<const std::vector<std::uint8_t>>(first, first + size);
    }
  });
}

void MaidSim_SetDeliveryPieceSize(std::uint32_t bytes) {
  // At least 1, because pieces of 0 bytes would keep planPieces from ever moving forward. A
  // delivery already under way keeps the size it started with.
  withModule([&](Module& m) { m.settings.pieceSize = std::max<std::uint32_t>(bytes, 1); });
}

void MaidSim_SetDeliveryPacing(std::uint32_t piecesPerPoll, std::int32_t order) {
  withModule([&](Module& m) {
    // 0 means no limit: DeliveryWork then sends all it can in one poll. Any order but
    // maidsimPiecesInOrder makes pieces carry their position.
    m.settings.piecesPerPoll = piecesPerPoll;
    m.settings.pieceOrder = order;
  });
}

void MaidSim_SetFileKind(std::uint32_t kind) {
  // 0 goes back to the usual kind, file and image combined.
  withModule([&](Module& m) { m.faults.fileKind = kind; });
}

void MaidSim_SetFileDataType(std::uint32_t fileDataType) {
  withModule([&](Module& m) { m.faults.fileDataType = fileDataType; });
}

void MaidSim_SetRemoveObject(std::int32_t remove) {
  withModule([&](Module& m) {
    // Three states: a negative value empties the override, 0 forces false and a positive value
    // forces true.
    if (remove < 0) {
      m.faults.removeObject.reset();
    } else {
      m.faults.removeObject = remove != 0;
    }
  });
}

void MaidSim_SetThumbnailDelivery(std::int32_t on) {
  // The thumbnail follows the main file as a second file; acquiring the thumbnail object itself
  // still sends just one.
  withModule([&](Module& m) { m.faults.thumbnailDelivery = on != 0; });
}

void MaidSim_SetLineDataDelivery(std::int32_t on) {
  withModule([&](Module& m) { m.faults.lineDataDelivery = on != 0; });
}

void MaidSim_FailDelivery(std::uint32_t afterPieces, std::int32_t result) {
  withModule([&](Module& m) {
    // The flag is separate from the count because 0 is a valid count: it fails before the first
    // piece. The next DeliveryWork to be built copies these values and clears the flag, so one
    // call affects one delivery.
    m.faults.deliveryFailureArmed = true;
    m.faults.deliveryFailAfterPieces = afterPieces;
    m.faults.deliveryFailResult = result;
  });
}

void MaidSim_StallDelivery(std::uint32_t afterPieces) {
  withModule([&](Module& m) {
    // Also used up by the next delivery. If a failure is armed at the same count, the failure
    // wins, as DeliveryWork::step tests it first.
    m.faults.deliveryStallArmed = true;
    m.faults.deliveryStallAfterPieces = afterPieces;
  });
}

std::uint32_t MaidSim_LastDeliveredSize(void) {
  return withModule([](Module& m) -> std::uint32_t {
    // The pointer is null until an item's file has been accepted to its last byte. 0 can thus mean
    // no delivery or an empty file.
    return m.records.lastDelivered ? static_cast<std::uint32_t>(m.records.lastDelivered->size()) : 0;
  });
}

std::uint32_t MaidSim_CopyLastDelivered(void* buffer, std::uint32_t size) {
  return withModule([&](Module& m) { return copyOut(m.records.lastDelivered.get(), 0, buffer, size); });
}

std::uint32_t MaidSim_ItemCount(void) {
  return withModule([](Module& m) { return static_cast<std::uint32_t>(m.items.ids().size()); });
}

std::uint32_t MaidSim_ItemId(std::uint32_t index) {
  return withModule([&](Module& m) -> std::uint32_t {
    const auto ids = m.items.ids();
    // An index past the end gives 0, since the list may have changed after the caller asked for
    // the count.
    return index < ids.size() ? ids[index] : 0;
  });
}

std::uint32_t MaidSim_MadeItemCount(void) {
  return withModule([](Module& m) { return static_cast<std::uint32_t>(m.items.made().size()); });
}

std::uint32_t MaidSim_MadeItemId(std::uint32_t index) {
  return withModule([&](Module& m) -> std::uint32_t {
    const auto& made = m.items.made();
    return index < made.size() ? made[index]->id : 0;
  });
}

std::uint32_t MaidSim_ItemSize(std::uint32_t id) {
  return withModule([&](Module& m) -> std::uint32_t {
    const auto item = m.items.findMade(id);
    // 0 stands for an unknown id as well as for an empty file.
    return item != nullptr ? static_cast<std::uint32_t>(item->file->size()) : 0;
  });
}

std::uint32_t MaidSim_CopyItem(std::uint32_t id, std::uint32_t offset, void* buffer, std::uint32_t size) {
  return withModule([&](Module& m) -> std::uint32_t {
    const auto item = m.items.findMade(id);
    return item != nullptr ? copyOut(item->file.get(), offset, buffer, size) : 0;
  });
}

// --- Live view and movie ------------------------------------------------------------------

void MaidSim_SetLiveViewHeader(const MaidSimLiveViewHeader* header) {
  withModule([&](Module& m) {
    if (header == nullptr) {
      m.faults.liveViewHeader.reset();
    } else {
      // The header is copied, so the caller's struct need not outlive the call.
      m.faults.liveViewHeader = *header;
    }
  });
}

void MaidSim_SetLiveViewHeaderSize(std::uint32_t bytes) {
  withModule([&](Module& m) { m.faults.liveViewHeaderSize = bytes; });
}

void MaidSim_SetLiveViewImageSize(std::uint32_t bytes) {
  withModule([&](Module& m) { m.faults.liveViewImageCut = bytes; });
}

void MaidSim_SetMovieSize(std::uint32_t bytes) {
  withModule([&](Module& m) { m.faults.movieSize = bytes; });
}

void MaidSim_SetMoviePieces(std::uint32_t maxPiece, std::uint32_t stallAfter) {
  withModule([&](Module& m) {
    // 0 selects the default piece size, so a maximum of 0 is never stored.
    m.faults.movieMaxPiece = maxPiece != 0 ? maxPiece : maid_sim::kMoviePieceSize;
    m.faults.movieStallAfter = stallAfter;
  });
}

void MaidSim_FailMovieRead(std::uint32_t afterPieces, std::int32_t result) {
  withModule([&](Module& m) {
    m.faults.movieFailureArmed = true;
    m.faults.movieFailAfterPieces = afterPieces;
    m.faults.movieFailResult = result;
  });
}

std::uint32_t MaidSim_MovieSize(void) {
  return withModule([](Module& m) -> std::uint32_t {
    return m.records.lastMovie ? static_cast<std::uint32_t>(m.records.lastMovie->size()) : 0;
  });
}

std::uint32_t MaidSim_CopyMovie(std::uint32_t offset, void* buffer, std::uint32_t size) {
  // The offset lets a caller read a long movie in chunks, advancing by the returned count until it
  // is 0.
  return withModule([&](Module& m) { return copyOut(m.records.lastMovie.get(), offset, buffer, size); });
}

// --- Events and user requests ---------------------------------------------------------------

std::int32_t MaidSim_QueueEvent(std::uint32_t objectType, std::uint32_t id, std::uint32_t event, std::uint64_t data) {
  return withModule([&](Module& m) -> std::int32_t {
    const maid_sim::OpenObject* target = m.tree.find(objectType, id);
    // An event needs an open object to be addressed to; without one nothing is queued.
    if (target == nullptr) return resultMissingObject;
    m.queueForPoll(target->record, event, static_cast<MaidParam>(data), Module::Filter::asQueued);
    return resultNoError;
  });
}

std::int32_t MaidSim_QueueUserRequest(std::uint32_t type, std::uint32_t defaultAnswer, const char* prompt,
                                      const char* detail) {
  return withModule([&](Module& m) -> std::int32_t {
    // A request needs an open module object, whatever its id.
    if (m.tree.find(objectModule, MAIDSIM_ANY) == nullptr) return resultMissingObject;
    m.queueUserRequest(type, defaultAnswer, prompt != nullptr ? prompt : "", detail != nullptr ? detail : "");
    return resultNoError;
  });
}

std::int64_t MaidSim_LastUserRequestAnswer(void) {
  return withModule([](Module& m) { return m.records.lastUserRequestAnswer; });
}

// --- Read back ------------------------------------------------------------------------------

std::uint32_t MaidSim_SetRecordCount(void) {
  // Counting and reading lock separately, so records may be added or cleared in between; the read
  // functions check the index again.
  return withModule([](Module& m) { return static_cast<std::uint32_t>(m.records.sets.size()); });
}

std::int32_t MaidSim_GetSetRecord(std::uint32_t index, MaidSimCommandRecord* out) {
  return withModule([&](Module& m) { return readRecord(m.records.sets, index, out); });
}

std::uint32_t MaidSim_StartRecordCount(void) {
  return withModule([](Module& m) { return static_cast<std::uint32_t>(m.records.starts.size()); });
}

std::int32_t MaidSim_GetStartRecord(std::uint32_t index, MaidSimCommandRecord* out) {
  return withModule([&](Module& m) { return readRecord(m.records.starts, index, out); });
}

std::uint32_t MaidSim_RemovedItemCount(void) {
  return withModule([](Module& m) { return static_cast<std::uint32_t>(m.records.removedItems.size()); });
}

std::uint32_t MaidSim_RemovedItem(std::uint32_t index) {
  return withModule([&](Module& m) -> std::uint32_t {
    return index < m.records.removedItems.size() ? m.records.removedItems[index] : 0;
  });
}

std::int32_t MaidSim_GetCallback(std::uint32_t objectType, std::uint32_t id, std::uint32_t capability,
                                 MaidCallback* out) {
  return withModule([&](Module& m) -> std::int32_t {
    const maid_sim::OpenObject* object = m.tree.find(objectType, id);
    if (object == nullptr) return resultMissingObject;
    MaidCallback callback{};
    switch (capability) {
      case capProgressCallback: callback = object->progress; break;
      case capEventCallback: callback = object->event; break;
      case capDataCallback: callback = object->data; break;
      case capUserRequestCallback: callback = object->userRequest; break;
      // Any other capability leaves the callback zeroed, so `out` receives an empty one and the
      // answer is 0.
      default: break;
    }
    // `out` may be null when the caller only wants to know whether a callback is set, which the 1
    // or 0 below tells.
    if (out != nullptr) *out = callback;
    return callback.proc != nullptr ? 1 : 0;
  });
}

std::uint32_t MaidSim_OpenObjectCount(std::uint32_t objectType) {
  return withModule([&](Module& m) { return m.tree.count(objectType); });
}

void MaidSim_ClearRecords(void) {
  // Clears the three lists only. The last delivered file, the last movie and the last user request
  // answer stay readable.
  withModule([](Module& m) {
    m.records.sets.clear();
    m.records.starts.clear();
    m.records.removedItems.clear();
  });
}

}  // extern "C"
