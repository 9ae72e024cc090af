// Calls the module must refuse with a negative result and without writing anything it was not
// given room for: unknown and closed records, wrong data types, null pointers, small buffers.
#include <algorithm>
#include <array>

#include "tests/sim/maid/MaidSimModuleTest.h"

namespace {

// Sends the module calls with one thing wrong in each and checks which result code refuses them,
// and for buffers that the caller's memory is unchanged. SetUp opens the module and its source
// into tree, and the tests work on these two records. Where a test uses client.call directly, no
// poll follows, so a completion it sees must have come inside the call. The tests with many cases
// loop over rows of Call, whose name tells the failing row in the output.
class BadInputTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    client.openSource(tree);
  }
  maidtest::MaidClient::Tree tree;
};

TEST_F(BadInputTest, AnUnknownRecordIsRefusedAndTheRefusalCompletes) {
  MaidObject stray{};
  // The record carries a source's type and an id but was never opened through the module, so these
  // fields alone must not be enough to pass as a source.
  stray.type = objectSource;
  stray.id = 1;
  std::uint32_t value = 0;
  maidtest::Completion completion;
  EXPECT_EQ(client.call(&stray, commandGet, capCameraType, typeUnsignedRef, reinterpret_cast<MaidParam>(&value),
                        &completion),
            resultMissingObject);
  EXPECT_EQ(completion.count, 1);
  EXPECT_EQ(completion.result, resultMissingObject);
  // A poll is refused in the same way, so a caller that polls a wrong record gets an error instead
  // of waiting on it.
  EXPECT_EQ(client.poll(&stray), resultMissingObject);
  // openModule also passes a null object, with commandOpen. With any command that needs an object,
  // as here, null is a missing one.
  EXPECT_EQ(client.call(nullptr, commandGet, capCameraType, typeUnsignedRef, reinterpret_cast<MaidParam>(&value),
                        nullptr),
            resultMissingObject);
}

TEST_F(BadInputTest, AClosedRecordIsRefused) {
  MaidObject source = {};
  // The memory of tree.source is still there after the close; what has ended is the module's
  // knowledge of it. Reading, closing again and opening a child through it must all fail alike.
  ASSERT_EQ(client.close(tree.source), 0);
  std::uint32_t value = 0;
  EXPECT_EQ(client.getUnsigned(tree.source, capCameraType, value), resultMissingObject);
  EXPECT_EQ(client.close(tree.source), resultMissingObject);
  EXPECT_EQ(client.open(tree.source, 1, source), resultMissingObject);
}

// One row of the tables below. The capability is sent as the command's parameter, so for
// commandOpen it holds a child id and for commandCapabilityTable the number of entries. onModule
// chooses between the two open records.
struct Call {
  const char* name;
  std::uint32_t command;
  std::uint32_t capability;
  std::uint32_t dataType;
  bool onModule;
};

TEST_F(BadInputTest, NullDataIsRefused) {
  // Each row has the data type its command takes, so the null pointer is the only fault and the
  // answer is resultUnexpectedError, not resultUnexpectedDataType.
  for (const Call& call : {Call{"unsigned", commandGet, capCameraType, typeUnsignedRef, false},
                           Call{"integer", commandGet, capBatteryLevel, typeIntegerRef, false},
                           Call{"text", commandGet, capName, typeTextRef, false},
                           Call{"enumeration", commandGet, capChildren, typeEnumRef, false},
                           Call{"enumeration array", commandGetArray, capIsoSensitivity, typeEnumRef, false},
                           Call{"callback", commandSet, capEventCallback, typeCallbackRef, false},
                           Call{"enumeration set", commandSet, capAFMode, typeEnumRef, false},
                           Call{"capability count", commandCapabilityCount, 0, typeUnsignedRef, true},
                           Call{"open", commandOpen, 1, typeObjectRef, true}}) {
    MaidObject& object = call.onModule ? tree.module : tree.source;
    maidtest::Completion completion;
    EXPECT_EQ(client.call(&object, call.command, call.capability, call.dataType, 0, &completion),
              resultUnexpectedError)
        << call.name;
    EXPECT_EQ(completion.result, resultUnexpectedError) << call.name;
  }
}

TEST_F(BadInputTest, NullTableAndElementBuffersAreRefused) {
  std::uint32_t count = 0;
  // The true count is fetched first, because a read with another count is answered with
  // resultCapTableChanged and would not get as far as the null table.
  client.callAndWait(&tree.source, commandCapabilityCount, 0, typeUnsignedRef, reinterpret_cast<MaidParam>(&count));
  EXPECT_EQ(client.callAndWait(&tree.source, commandCapabilityTable, count, typeCapTableRef, 0), resultUnexpectedError);
  MaidEnum list{};
  client.callAndWait(&tree.source, commandGet, capIsoSensitivity, typeEnumRef, reinterpret_cast<MaidParam>(&list));
  // The element count and size stay as the module filled them in; only the buffer is taken away.
  list.data = nullptr;
  EXPECT_EQ(client.callAndWait(&tree.source, commandGetArray, capIsoSensitivity, typeEnumRef,
                               reinterpret_cast<MaidParam>(&list)),
            resultUnexpectedError);
}

TEST_F(BadInputTest, WrongDataTypesAreRefused) {
  // Real memory, so that the type is the only thing wrong with each call: a null here would bring
  // in the other refusal, resultUnexpectedError.
  std::array<std::uint8_t, 512> scratch{};
  const auto data = reinterpret_cast<MaidParam>(scratch.data());
  for (const Call& call : {Call{"unsigned as integer", commandGet, capCameraType, typeIntegerRef, false},
                           Call{"integer as unsigned", commandGet, capBatteryLevel, typeUnsignedRef, false},
                           Call{"text as unsigned", commandGet, capName, typeUnsignedRef, false},
                           Call{"enumeration as unsigned", commandGet, capChildren, typeUnsignedRef, false},
                           Call{"list set as integer", commandSet, capIsoSensitivity, typeInteger, false},
                           Call{"unsigned set by reference", commandSet, capAFArea, typeUnsignedRef, false},
                           Call{"callback as unsigned", commandSet, capEventCallback, typeUnsigned, false},
                           Call{"live view image as enumeration", commandGet, capLiveView, typeEnumRef, false},
                           Call{"count as enumeration", commandCapabilityCount, 0, typeEnumRef, true},
                           Call{"table as unsigned", commandCapabilityTable, 6, typeUnsignedRef, true},
                           Call{"open as unsigned", commandOpen, 1, typeUnsigned, true}}) {
    MaidObject& object = call.onModule ? tree.module : tree.source;
    EXPECT_EQ(client.callAndWait(&object, call.command, call.capability, call.dataType, data), resultUnexpectedDataType)
        << call.name;
  }
}

TEST_F(BadInputTest, AnElementBufferSmallerThanTheListIsRefusedUntouched) {
  MaidEnum list{};
  ASSERT_EQ(client.callAndWait(&tree.source, commandGet, capIsoSensitivity, typeEnumRef,
                               reinterpret_cast<MaidParam>(&list)),
            0);
  // Filled with a mark, so that a write of anything else shows up in the count at the end.
  std::vector<char> buffer(list.elements, '#');
  list.data = buffer.data();
  // One element too few, no elements, elements of no size, and a negative size, which must not
  // pass for a huge one when it is turned into an unsigned number.
  for (const auto& [elements, elementSize] :
       {std::pair<std::uint32_t, std::int16_t>{list.elements - 1, 1}, {0, 1}, {list.elements, 0}, {list.elements, -1}}) {
    // A copy, so that each round starts from the true size and changes only what its row says.
    MaidEnum shrunk = list;
    shrunk.elements = elements;
    shrunk.elementSize = elementSize;
    EXPECT_EQ(client.callAndWait(&tree.source, commandGetArray, capIsoSensitivity, typeEnumRef,
                                 reinterpret_cast<MaidParam>(&shrunk)),
              resultBufferTooSmall)
        << elements << " x " << elementSize;
  }
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), '#'), static_cast<long>(buffer.size()));
}

TEST_F(BadInputTest, AChildListThatGrewSinceItsCountIsRefused) {
  MaidEnum list{};
  ASSERT_EQ(client.callAndWait(&tree.source, commandGet, capChildren, typeEnumRef, reinterpret_cast<MaidParam>(&list)), 0);
  // With no picture taken the count is 0, and list keeps that 0 while the capture below adds an
  // item.
  ASSERT_EQ(list.elements, 0u);
  ASSERT_EQ(client.start(tree.source, capCapture), resultPending);
  // There really is room for one id behind the pointer, so a module that wrote in spite of the
  // count of 0 would change this value and not some other memory.
  std::uint32_t slot = 0xCAFE;
  list.data = &slot;
  EXPECT_EQ(client.callAndWait(&tree.source, commandGetArray, capChildren, typeEnumRef,
                               reinterpret_cast<MaidParam>(&list)),
            resultBufferTooSmall);
  EXPECT_EQ(slot, 0xCAFEu);
}

TEST_F(BadInputTest, UnknownCommandsAndCapabilitiesAreNotSupported) {
  std::uint32_t value = 0;
  // The capability and data type are good in these first two calls, so the command alone is
  // refused. The third has an unknown capability, and the last a known one that can be read but
  // not started.
  EXPECT_EQ(client.callAndWait(&tree.source, commandGetDefault, capCameraType, typeUnsignedRef,
                               reinterpret_cast<MaidParam>(&value)),
            resultNotSupported);
  EXPECT_EQ(client.callAndWait(&tree.source, 99, capCameraType, typeUnsignedRef, reinterpret_cast<MaidParam>(&value)),
            resultNotSupported);
  EXPECT_EQ(client.getUnsigned(tree.source, 0x9999, value), resultNotSupported);
  EXPECT_EQ(client.start(tree.source, capBatteryLevel), resultNotSupported);
}

TEST_F(BadInputTest, DataObjectsHaveNoChildren) {
  client.captureAndOpen(tree);
  MaidObject child{};
  EXPECT_EQ(client.open(tree.image, 1, child), resultMissingObject);
  // The source does have a child by now, but not under this id. An id without a child gets the
  // same answer as a parent that has no children.
  EXPECT_EQ(client.open(tree.source, 0x7777, child), resultMissingObject);
}

}  // namespace
