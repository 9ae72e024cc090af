// The recording MAID client of the module tests.
#include "tests/sim/maid/MaidClient.h"
#include "win32/Win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace maidtest {
namespace {

// Sends commands to the module through its one entry point and records what it calls back. Every
// command passes through call, which hands a Completion over as the reference for onComplete to
// fill; callAndWait adds the polling until that has happened. The other callbacks get a Listener
// as their reference and append to that client's events, progress and delivery. Lists, tables and
// images are read in two steps, the size first and then the elements into a buffer of that size.
// openSource has to run before captureAndOpen on the same Tree, which starts from tree.source.
void MAIDAPI onComplete(MaidObject*, std::uint32_t command, std::uint32_t param, std::uint32_t, MaidParam, MaidRef reference,
                std::int32_t result) {
  auto* completion = static_cast<Completion*>(reference);
  // A count instead of a flag, so that callAndWait can tell a command that completed twice from
  // one that completed once.
  ++completion->count;
  completion->result = result;
  completion->command = command;
  completion->param = param;
}

void MAIDAPI onEvent(MaidRef reference, std::uint32_t event, MaidParam data) {
  const auto* listener = static_cast<const MaidClient::Listener*>(reference);
  listener->client->events.push_back({listener->object, event, data});
}

void MAIDAPI onProgress(std::uint32_t command, std::uint32_t param, MaidRef reference, std::uint32_t done,
                std::uint32_t total) {
  static_cast<const MaidClient::Listener*>(reference)->client->progress.push_back({command, param, done, total});
}

// Copies a piece to where it says it belongs, or after the bytes so far when it says 0 (growing
// the buffer as far as the piece reaches).
void place(std::vector<std::uint8_t>& whole, std::size_t& received, std::size_t at, const std::uint8_t* bytes,
           std::size_t length) {
  // Pieces of 1000, 1000 and 500 bytes that all say 0 land at 0, 1000 and 2000. A piece that truly
  // belongs at 0 must come first, while nothing has been received yet.
  if (at == 0) at = received;
  received += length;
  // A piece that comes early leaves a gap of zeros: 1000 bytes at 2000, after only the first 1000,
  // make the size 3000, and the piece for 1000 fills the gap later.
  if (whole.size() < at + length) whole.resize(at + length);
  if (length > 0) std::memcpy(whole.data() + at, bytes, length);
}

std::int32_t MAIDAPI onData(MaidRef reference, void* info, void* data) {
  Delivery& delivery = static_cast<const MaidClient::Listener*>(reference)->client->delivery;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::uint32_t kind = 0;
  // The kind is read before anything else because its dataKindFile bit decides which of the two
  // structures info points at.
  std::memcpy(&kind, info, sizeof kind);
  if ((kind & dataKindFile) != 0) {
    const auto& file = *static_cast<const MaidFileInfo*>(info);
    delivery.filePieces.push_back(file);
    // Compared after the push, so front() exists even for the first piece. A thumbnail that
    // follows the picture has another kind: it is listed in filePieces, but its bytes stay out of
    // fileBytes.
    if (file.kind == delivery.filePieces.front().kind) {
      place(delivery.fileBytes, delivery.fileReceived, file.start, bytes, file.length);
    }
  } else {
    MaidImageInfo lines;
    std::memcpy(&lines, info, sizeof lines);
    delivery.linePieces.push_back(lines);
    const std::size_t rowBytes = lines.rowBytes;
    // Rows become a byte offset: at 192 bytes a row, a piece that begins at row 32 goes to 6144.
    place(delivery.lineBytes, delivery.lineReceived, rowBytes * lines.rectY, bytes, rowBytes * lines.rectHeight);
  }
  return delivery.answer;
}

HMODULE loadedModule() {
  // The static keeps the handle for later clients, and nothing here frees it, so the module stays
  // loaded when a client goes away.
  static HMODULE module = LoadLibraryA(MAIDSIM_MODULE_PATH);
  return module;
}

}  // namespace

MaidClient::MaidClient() {
  HMODULE module = loadedModule();
  // EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
  // constructor.
  EXPECT_NE(module, nullptr);
  entry = reinterpret_cast<MaidEntryPointProc>(reinterpret_cast<void*>(GetProcAddress(module, "MAIDEntryPoint")));
  EXPECT_NE(entry, nullptr);
  EXPECT_TRUE(maidSimResolve(sim, module, GetProcAddress));
}

std::int32_t MaidClient::call(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType,
                              MaidParam data, Completion* completion) {
  // The completion is handed over by address and must live until the command has completed.
  // Without one, the caller learns only the returned value.
  return entry(object, command, param, dataType, data, completion != nullptr ? onComplete : nullptr, completion);
}

std::int32_t MaidClient::callAndWait(MaidObject* object, std::uint32_t command, std::uint32_t param,
                                     std::uint32_t dataType, MaidParam data, Completion* completion, int maxPolls) {
  Completion local;
  // A completion passed in must be fresh: with a count above 0 the loop below would not poll at
  // all.
  Completion& used = completion != nullptr ? *completion : local;
  const std::int32_t result = call(object, command, param, dataType, data, &used);
  // A command that completes inside the call needs no poll. For one that is accepted and fails
  // later, the failure shows in the completion's result, not in the value returned here.
  for (int polls = 0; used.count == 0 && polls < maxPolls; ++polls) poll(object);
  EXPECT_EQ(used.count, 1) << "command " << command << " param " << param << " did not complete once";
  return result;
}

std::int32_t MaidClient::openModule(MaidObject& record) {
  return call(nullptr, commandOpen, 0, typeObjectRef, reinterpret_cast<MaidParam>(&record), nullptr);
}

std::int32_t MaidClient::open(MaidObject& parent, std::uint32_t id, MaidObject& record) {
  return call(&parent, commandOpen, id, typeObjectRef, reinterpret_cast<MaidParam>(&record), nullptr);
}

std::int32_t MaidClient::setCallback(MaidObject& object, std::uint32_t capability, void* proc, void* reference) {
  // A local is enough, because callAndWait polls until the set has completed. The reference inside
  // it is kept by the module and has to live longer.
  MaidCallback callback{proc, reference};
  return callAndWait(&object, commandSet, capability, typeCallbackRef, reinterpret_cast<MaidParam>(&callback));
}

std::int32_t MaidClient::clearCallback(MaidObject& object, std::uint32_t capability) {
  return callAndWait(&object, commandSet, capability, typeNone, 0);
}

void MaidClient::listen(MaidObject& object) {
  // The module holds the address of this element. A deque leaves the addresses of its elements
  // alone when it grows at the end; a vector could move them.
  Listener& listener = listeners_.emplace_back(Listener{this, &object});
  EXPECT_EQ(setCallback(object, capEventCallback, reinterpret_cast<void*>(onEvent), &listener), 0);
  EXPECT_EQ(setCallback(object, capProgressCallback, reinterpret_cast<void*>(onProgress), &listener), 0);
}

std::int32_t MaidClient::setDataCallback(MaidObject& object) {
  Listener& listener = listeners_.emplace_back(Listener{this, &object});
  return setCallback(object, capDataCallback, reinterpret_cast<void*>(onData), &listener);
}

std::vector<MaidCapInfo> MaidClient::table(MaidObject& object) {
  std::uint32_t count = 0;
  EXPECT_EQ(callAndWait(&object, commandCapabilityCount, 0, typeUnsignedRef, reinterpret_cast<MaidParam>(&count)), 0);
  std::vector<MaidCapInfo> entries(count);
  // The count goes along as the parameter, and the module refuses the read if its table no longer
  // has that many entries.
  EXPECT_EQ(callAndWait(&object, commandCapabilityTable, count, typeCapTableRef,
                        reinterpret_cast<MaidParam>(entries.data())),
            0);
  return entries;
}

std::vector<std::uint32_t> MaidClient::children(MaidObject& object) {
  MaidEnum list{};
  EXPECT_EQ(callAndWait(&object, commandGet, capChildren, typeEnumRef, reinterpret_cast<MaidParam>(&list)), 0);
  EXPECT_EQ(list.elementSize, 4);
  std::vector<std::uint32_t> ids(list.elements);
  // The same record goes into the second call, so the element count and size from the first one
  // tell the module how much room there is.
  list.data = ids.data();
  EXPECT_EQ(callAndWait(&object, commandGetArray, capChildren, typeEnumRef, reinterpret_cast<MaidParam>(&list)), 0);
  return ids;
}

std::int32_t MaidClient::getUnsigned(MaidObject& object, std::uint32_t capability, std::uint32_t& value) {
  return callAndWait(&object, commandGet, capability, typeUnsignedRef, reinterpret_cast<MaidParam>(&value));
}

std::int32_t MaidClient::setUnsigned(MaidObject& object, std::uint32_t capability, std::uint32_t value) {
  return callAndWait(&object, commandSet, capability, typeUnsigned, value);
}

std::int32_t MaidClient::start(MaidObject& object, std::uint32_t capability, Completion* completion) {
  return callAndWait(&object, commandStart, capability, typeNone, 0, completion);
}

std::vector<std::string> MaidClient::texts(MaidObject& object, std::uint32_t capability, std::uint32_t* current) {
  MaidEnum list{};
  EXPECT_EQ(callAndWait(&object, commandGet, capability, typeEnumRef, reinterpret_cast<MaidParam>(&list)), 0);
  EXPECT_EQ(list.elementSize, 1);
  std::vector<char> packed(list.elements);
  list.data = packed.data();
  EXPECT_EQ(callAndWait(&object, commandGetArray, capability, typeEnumRef, reinterpret_cast<MaidParam>(&list)), 0);
  if (current != nullptr) *current = list.value;
  std::vector<std::string> result;
  for (std::size_t offset = 0; offset < packed.size();) {
    // The texts lie end to end, each with its terminator: "A", "BC" take 5 bytes and are read at
    // offsets 0 and 2. The bound keeps strnlen inside the buffer if the last text has no
    // terminator.
    const std::size_t length = strnlen(packed.data() + offset, packed.size() - offset);
    result.emplace_back(packed.data() + offset, length);
    offset += length + 1;
  }
  return result;
}

void MaidClient::openSource(Tree& tree) {
  // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
  // failure itself.
  ASSERT_EQ(openModule(tree.module), 0);
  const auto sources = children(tree.module);
  ASSERT_EQ(sources.size(), 1u);
  ASSERT_EQ(open(tree.module, sources[0], tree.source), 0);
  listen(tree.source);
}

void MaidClient::captureAndOpen(Tree& tree) {
  // The command returns resultPending, but start has polled until it completed, so the new item is
  // already listed below.
  ASSERT_EQ(start(tree.source, capCapture), resultPending);
  const auto items = children(tree.source);
  ASSERT_FALSE(items.empty());
  // The newest: items an earlier shot left on the card come first.
  ASSERT_EQ(open(tree.source, items.back(), tree.item), 0);
  ASSERT_EQ(open(tree.item, dataKindImage, tree.image), 0);
  listen(tree.image);
  ASSERT_EQ(setDataCallback(tree.image), 0);
}

std::vector<std::uint8_t> MaidClient::liveViewImage(MaidObject& source) {
  MaidArray array{};
  EXPECT_EQ(callAndWait(&source, commandGet, capLiveViewImage, typeArrayRef, reinterpret_cast<MaidParam>(&array)), 0);
  EXPECT_EQ(array.elementSize, 1);
  std::vector<std::uint8_t> image(static_cast<std::size_t>(array.elements) * array.elementSize);
  array.data = image.data();
  EXPECT_EQ(callAndWait(&source, commandGetArray, capLiveViewImage, typeArrayRef, reinterpret_cast<MaidParam>(&array)),
            0);
  return image;
}

bool MaidClient::hasEvent(const MaidObject& object, std::uint32_t event, MaidParam data) const {
  // Objects are compared by address, so the record passed in must be the very one given to listen,
  // not a copy.
  return std::any_of(events.begin(), events.end(),
                     [&](const Event& e) { return e.object == &object && e.event == event && e.data == data; });
}

}  // namespace maidtest
