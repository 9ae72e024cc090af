// Capability tables: what each object offers, entries that come and go with live view and
// recording, -124 for a table that changed since its count, and the test overrides.
#include <algorithm>
#include <optional>

#include "tests/sim/maid/MaidSimModuleTest.h"

namespace {

// Compares the capability tables the module reports with what it then does: which operations it
// lists, how live view and recording alter them, and how it answers a read whose count no longer
// fits. Tables are fetched through client.table as copies, so a test has to fetch again after each
// change. entry looks up an id in such a copy and gives an empty optional when it is absent, which
// tests must rule out before they use the entry. The fixture opens the module and the source
// first, with live view off.
std::optional<MaidCapInfo> entry(const std::vector<MaidCapInfo>& table, std::uint32_t id) {
  auto found = std::find_if(table.begin(), table.end(), [id](const MaidCapInfo& info) { return info.id == id; });
  return found == table.end() ? std::nullopt : std::optional<MaidCapInfo>(*found);
}

class CapabilityTableTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    client.openSource(tree);
  }
  maidtest::MaidClient::Tree tree;
};

// What one entry should report. The operations are compared as a whole mask, so an extra bit fails
// a test just as a missing one does.
struct Expected {
  std::uint32_t id;
  std::uint32_t type;
  std::uint32_t operations;
};

TEST_F(CapabilityTableTest, TheModuleOffersCallbacksChildrenNameAndModuleMode) {
  const auto table = client.table(tree.module);
  // Only the entries named here are looked up, so the module may list others without failing the
  // test.
  for (const Expected& expected : {Expected{capProgressCallback, capTypeCallback, opSet},
                                   Expected{capEventCallback, capTypeCallback, opSet},
                                   Expected{capUserRequestCallback, capTypeCallback, opSet},
                                   Expected{capChildren, capTypeEnum, opGet | opGetArray},
                                   Expected{capName, capTypeString, opGet},
                                   Expected{kNkMAIDCapability_ModuleMode, capTypeUnsigned, opGet | opSet}}) {
    const auto found = entry(table, expected.id);
    // An ASSERT, because the lines below read through found, which must not be empty.
    ASSERT_TRUE(found) << std::hex << expected.id;
    EXPECT_EQ(found->type, expected.type) << std::hex << expected.id;
    EXPECT_EQ(found->operations, expected.operations) << std::hex << expected.id;
    EXPECT_NE(found->description[0], '\0');
  }
}

TEST_F(CapabilityTableTest, TheSourceOffersEverySettingTheProgramUses) {
  const auto table = client.table(tree.source);
  for (const Expected& expected :
       {Expected{capChildren, capTypeEnum, opGet | opGetArray}, Expected{capName, capTypeString, opGet},
        Expected{capCapture, capTypeProcess, opStart}, Expected{capCaptureNoWait, capTypeProcess, opStart},
        Expected{capBatteryLevel, capTypeInteger, opGet},
        Expected{capCompression, capTypeEnum, opGet | opSet | opGetArray},
        Expected{capIsoSensitivity, capTypeEnum, opGet | opSet | opGetArray},
        Expected{capWhiteBalance, capTypeEnum, opGet | opSet | opGetArray},
        Expected{capImageSize, capTypeEnum, opGet | opSet | opGetArray},
        Expected{capCameraType, capTypeUnsigned, opGet}, Expected{capAFArea, capTypeUnsigned, opGet | opSet},
        Expected{capSaveMedia, capTypeUnsigned, opGet | opSet},
        Expected{capAFMode, capTypeEnum, opGet | opSet | opGetArray},
        Expected{capLiveView, capTypeUnsigned, opGet | opSet}}) {
    const auto found = entry(table, expected.id);
    ASSERT_TRUE(found) << std::hex << expected.id;
    EXPECT_EQ(found->type, expected.type) << std::hex << expected.id;
    EXPECT_EQ(found->operations, expected.operations) << std::hex << expected.id;
  }
  // These two are the other side of the live view test, which finds them once live view is on.
  EXPECT_FALSE(entry(table, capLiveViewImage)) << "only while live view runs";
  EXPECT_FALSE(entry(table, capMovieRecord));
}

TEST_F(CapabilityTableTest, LiveViewAddsItsCapabilitiesAndAnnouncesTheChange) {
  ASSERT_EQ(client.setUnsigned(tree.source, capLiveView, 1), 0);
  // No extra poll is needed: the event has arrived by the time the set has completed.
  EXPECT_TRUE(client.hasEvent(tree.source, eventCapChange, 0));
  auto table = client.table(tree.source);
  ASSERT_TRUE(entry(table, capLiveViewImage));
  EXPECT_EQ(entry(table, capLiveViewImage)->type, capTypeArray);
  EXPECT_EQ(entry(table, capLiveViewImage)->operations, opGet | opGetArray);
  ASSERT_TRUE(entry(table, capMovieRecord));
  ASSERT_TRUE(entry(table, capContrastAF));

  // Without this the event from switching on would also satisfy the check after switching off.
  client.events.clear();
  ASSERT_EQ(client.setUnsigned(tree.source, capLiveView, 0), 0);
  EXPECT_TRUE(client.hasEvent(tree.source, eventCapChange, 0));
  table = client.table(tree.source);
  EXPECT_FALSE(entry(table, capLiveViewImage));
}

TEST_F(CapabilityTableTest, RecordingTakesTheSetBitFromLiveView) {
  // Live view has to come first, since capMovieRecord is in the table only while it runs.
  ASSERT_EQ(client.setUnsigned(tree.source, capLiveView, 1), 0);
  client.events.clear();
  ASSERT_EQ(client.setUnsigned(tree.source, capMovieRecord, 1), 0);
  // Another event than for live view itself: no entry comes or goes, only the operations of one
  // change.
  EXPECT_TRUE(client.hasEvent(tree.source, eventCapChangeOperationOnly, 0));
  EXPECT_EQ(entry(client.table(tree.source), capLiveView)->operations, opGet);
  // Live view cannot be switched off during a recording, so a caller has to stop the recording
  // first. The set bit is back once it has.
  EXPECT_EQ(client.setUnsigned(tree.source, capLiveView, 0), resultNotSupported);

  ASSERT_EQ(client.setUnsigned(tree.source, capMovieRecord, 0), 0);
  EXPECT_EQ(entry(client.table(tree.source), capLiveView)->operations, opGet | opSet);
}

TEST_F(CapabilityTableTest, ATableReadWithAnotherCountAnswersTableChanged) {
  std::uint32_t count = 0;
  ASSERT_EQ(client.callAndWait(&tree.source, commandCapabilityCount, 0, typeUnsignedRef,
                               reinterpret_cast<MaidParam>(&count)),
            0);
  ASSERT_EQ(client.setUnsigned(tree.source, capLiveView, 1), 0);  // the table grows
  // One entry more than the module is told about; the sentinel in it shows whether the module
  // wrote by its own larger count.
  std::vector<MaidCapInfo> table(count + 1);
  const MaidCapInfo sentinel{0xDEAD, 0, 0, 0, "untouched"};
  table.back() = sentinel;
  maidtest::Completion completion;
  EXPECT_EQ(client.callAndWait(&tree.source, commandCapabilityTable, count, typeCapTableRef,
                               reinterpret_cast<MaidParam>(table.data()), &completion),
            resultCapTableChanged);
  EXPECT_EQ(completion.result, resultCapTableChanged);
  EXPECT_EQ(table.back().id, 0xDEADu) << "nothing written past the caller's count";
  // A fresh count makes the read succeed, and live view has added exactly three entries to the old
  // number.
  EXPECT_EQ(client.table(tree.source).size(), count + 3);
}

// The camera changes the table while the read is pending: the read completes with -124.
TEST_F(CapabilityTableTest, ATableThatChangesBeforeItsReadCompletesFailsLateUntouched) {
  std::uint32_t count = 0;
  ASSERT_EQ(client.callAndWait(&tree.source, commandCapabilityCount, 0, typeUnsignedRef,
                               reinterpret_cast<MaidParam>(&count)),
            0);
  std::vector<MaidCapInfo> table(count);
  maidtest::Completion read;
  // The count is still right here, so the read is accepted with 0. call does not poll, which
  // leaves the read pending while the table changes.
  ASSERT_EQ(client.call(&tree.source, commandCapabilityTable, count, typeCapTableRef,
                        reinterpret_cast<MaidParam>(table.data()), &read),
            0);
  // The set then finishes inside its own call, so the table has changed before the first poll can
  // complete the read.
  sim.SetCompletion(commandSet, capLiveView, maidsimCompleteInCall, 0);
  maidtest::Completion liveView;
  ASSERT_EQ(client.call(&tree.source, commandSet, capLiveView, typeUnsigned, 1, &liveView), 0);
  // These polls let the pending read finish; a count of 1 afterwards shows that it completed late,
  // and only once.
  for (int i = 0; i < 3; ++i) client.poll(&tree.source);
  EXPECT_EQ(read.count, 1);
  EXPECT_EQ(read.result, resultCapTableChanged);
  // The vector started with zeroed entries, so an id of 0 means that the first one was never
  // filled in.
  EXPECT_EQ(table[0].id, 0u) << "nothing written";
}

TEST_F(CapabilityTableTest, AnInjectedChangeAnswersTableChangedOnceAndTheReadAgainSucceeds) {
  // The table itself does not change here, so the very same count is refused in the first read and
  // accepted in the second.
  sim.FailNextTableRead(objectSource, 1);
  std::uint32_t count = 0;
  client.callAndWait(&tree.source, commandCapabilityCount, 0, typeUnsignedRef, reinterpret_cast<MaidParam>(&count));
  std::vector<MaidCapInfo> table(count);
  EXPECT_EQ(client.callAndWait(&tree.source, commandCapabilityTable, count, typeCapTableRef,
                               reinterpret_cast<MaidParam>(table.data())),
            resultCapTableChanged);
  EXPECT_EQ(client.callAndWait(&tree.source, commandCapabilityTable, count, typeCapTableRef,
                               reinterpret_cast<MaidParam>(table.data())),
            0);
  // Shows that the second read brought real entries and not just a good result.
  EXPECT_EQ(table[0].id, capProgressCallback);
}

TEST_F(CapabilityTableTest, ARemovedCapabilityIsNeitherListedNorServed) {
  sim.RemoveCapability(objectModule, kNkMAIDCapability_ModuleMode);
  EXPECT_FALSE(entry(client.table(tree.module), kNkMAIDCapability_ModuleMode));
  // The table and the commands have to agree: what is no longer listed can no longer be set.
  EXPECT_EQ(client.setUnsigned(tree.module, kNkMAIDCapability_ModuleMode, 1), resultNotSupported);
  EXPECT_TRUE(entry(client.table(tree.source), capName)) << "other kinds keep theirs";
}

TEST_F(CapabilityTableTest, ADroppedOperationIsReportedAndRefused) {
  sim.DropCapabilityOperations(objectSource, capBatteryLevel, opGet);
  // Unlike a removed capability, this one stays in the table. Get was its only operation, so
  // dropping it leaves a mask of 0.
  EXPECT_EQ(entry(client.table(tree.source), capBatteryLevel)->operations, 0u);
  std::int32_t level = 0;
  EXPECT_EQ(client.callAndWait(&tree.source, commandGet, capBatteryLevel, typeIntegerRef,
                               reinterpret_cast<MaidParam>(&level)),
            resultNotSupported);
}

TEST_F(CapabilityTableTest, AChangedTypeIsOnlyWhatTheTableReports) {
  sim.SetCapabilityType(objectSource, capBatteryLevel, capTypeUnsigned);
  EXPECT_EQ(entry(client.table(tree.source), capBatteryLevel)->type, capTypeUnsigned);
  std::int32_t level = 0;
  // Still asked for as an integer, and still served: the override changes the reported type, not
  // the data type the command takes.
  EXPECT_EQ(client.callAndWait(&tree.source, commandGet, capBatteryLevel, typeIntegerRef,
                               reinterpret_cast<MaidParam>(&level)),
            0);
  EXPECT_EQ(level, 87);
}

TEST_F(CapabilityTableTest, DataObjectsOfferAcquireOrMovieDataByKind) {
  // Opens both an item and its image data object. They have tables of their own: the image can be
  // acquired, while removing and the list of data types belong to the item.
  client.captureAndOpen(tree);
  const auto image = client.table(tree.image);
  EXPECT_TRUE(entry(image, capAcquire));
  EXPECT_TRUE(entry(image, capDataCallback));
  EXPECT_FALSE(entry(image, capMovieData));
  const auto item = client.table(tree.item);
  EXPECT_TRUE(entry(item, kNkMAIDCapability_Remove));
  EXPECT_TRUE(entry(item, capDataTypes));
}

}  // namespace
