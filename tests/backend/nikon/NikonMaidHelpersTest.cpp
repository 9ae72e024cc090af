// The command helpers and the object tree: waits, capability tables, children and callbacks.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "backend/nikon/NikonTestSupport.h"
#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"
#include "nikon/RecordCommands.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace nikontest {
namespace {

using ::testing::HasSubstr;

// Exercises the layer that sends a command to the module, polls until its completion arrives and
// turns the outcome into a result, and the tree of records built on top of it. The simulator
// decides when a command completes: in its call, after a number of polls, never, or through a
// failing poll. Events queued in it are delivered during such polls, so a record can appear or
// disappear in the middle of another operation. The wait limit in NikonWaitLimits is shared by all
// commands, and tests lower it to make waits end early.
class MaidHelpersTest : public OpenedCameraTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenedCameraTest::SetUp());
    // Opening the camera waits too; its sleeps must not be counted with those of the test.
    clearSleeps();
  }

  MaidObject* source() { return camera->sourceRecord->object; }

  // Leaves an item with its image data object open after a capture.
  std::uint32_t captureAndKeepItem() {
    // Makes the camera keep the item after the transfer, so that its record stays in the tree.
    sim.SetRemoveObject(0);
    captureStdout([this] { camera->captureToFile(); });
    EXPECT_EQ(camera->captureSucceeded, 1);
    EXPECT_EQ(camera->sourceRecord->childCount, 1u);
    return camera->sourceRecord->children[0]->id;
  }
};

TEST_F(MaidHelpersTest, ACommandCompletingInsideTheCallIsNotPolled) {
  sim.SetCompletion(commandGet, capBatteryLevel, maidsimCompleteInCall, 0);
  std::int32_t level = 0;
  EXPECT_TRUE(getCapability(source(), capBatteryLevel, typeIntegerRef, asParam(&level)));
  EXPECT_EQ(level, 87);
  EXPECT_EQ(sleeps().size(), 0u);
}

TEST_F(MaidHelpersTest, AWaitSleepsOnlyWhileTheCommandIsPendingSoonAtFirstThenEveryTenMilliseconds) {
  struct Case {
    std::uint32_t completingPoll;
    std::vector<DWORD> sleeps;
  };
  // A sleep follows each poll that leaves the command pending, starting at 1 ms and doubling up to
  // 10. Completing at poll 3 leaves two pending polls, so 1 and 2; at poll 8 the fifth sleep would
  // be 16 and is held at 10.
  for (const Case& c : {Case{1, {}}, Case{3, {1, 2}}, Case{8, {1, 2, 4, 8, 10, 10, 10}}}) {
    clearSleeps();
    sim.SetCompletion(commandGet, capBatteryLevel, maidsimCompleteAfterPolls, c.completingPoll);
    std::int32_t level = 0;
    EXPECT_TRUE(getCapability(source(), capBatteryLevel, typeIntegerRef, asParam(&level)));
    EXPECT_EQ(level, 87);
    // No sleep after the poll that completes it.
    EXPECT_EQ(sleeps(), c.sleeps) << "completing at poll " << c.completingPoll;
  }
}

TEST_F(MaidHelpersTest, APollErrorEndsTheWaitAtOnce) {
  sim.SetCompletion(commandGet, capBatteryLevel, maidsimCompletePollError, 0);
  sim.SetPollError(resultUnexpectedError);
  std::int32_t level = 0;
  getCapability(source(), capBatteryLevel, typeIntegerRef, asParam(&level));
  EXPECT_EQ(sleeps().size(), 0u) << "no sleep after the failing poll";
}

// The value never arrived: the read did not succeed.
TEST_F(MaidHelpersTest, AReadEndedByAFailingPollIsAFailure) {
  sim.SetCompletion(commandGet, capBatteryLevel, maidsimCompletePollError, 0);
  // -5 is a value the camera does not report, so an untouched variable can be told from one that
  // was filled in.
  std::int32_t level = -5;
  EXPECT_FALSE(getCapability(source(), capBatteryLevel, typeIntegerRef, asParam(&level)));
  EXPECT_EQ(level, -5);
}

// The module fills a read in when it completes; after the program gave up waiting, that must
// not land in memory the program has moved on from.
TEST_F(MaidHelpersTest, AReadThatCompletesAfterItWasGivenUpWritesNothingOfTheCallers) {
  // With no time to wait, both reads are given up while the simulator still needs further polls to
  // complete them.
  NikonWaitLimits::commandWaitMs = 0;
  sim.SetCompletion(commandGet, capName, maidsimCompleteAfterPolls, 4);
  sim.SetCompletion(commandGet, capChildren, maidsimCompleteAfterPolls, 4);
  char name[256];
  // A known fill in every byte, so that counting the fill characters afterwards reveals even a
  // single late write.
  std::memset(name, '#', sizeof name);
  EXPECT_FALSE(getCapability(source(), capName, typeTextRef, asParam(name)));
  std::uint32_t ids[4] = {7, 7, 7, 7};
  MaidEnum children{0, 4, 0, 0, 4, ids};
  EXPECT_FALSE(getCapability(source(), capChildren, typeEnumRef, asParam(&children)));
  // Five polls are more than the four the reads need, so both completions arrive here, after their
  // callers have returned.
  for (int i = 0; i < 5; ++i) pollAsync(source());
  EXPECT_EQ(std::count(name, name + sizeof name, '#'), static_cast<long>(sizeof name));
  // Packed fields are read by value: a reference to them would be misaligned.
  EXPECT_EQ(std::uint32_t{children.elements}, 4u);
  EXPECT_EQ(static_cast<void*>(children.data), static_cast<void*>(ids));
}

// The limit is time without progress, however fast the polls come.
TEST_F(MaidHelpersTest, ACommandThatNeverCompletesFailsAtTheTimeLimit) {
  NikonWaitLimits::commandWaitMs = 40;
  sim.SetCompletion(commandGet, capBatteryLevel, maidsimCompleteNever, 0);
  std::int32_t level = -5;
  const DWORD start = GetTickCount();
  EXPECT_FALSE(getCapability(source(), capBatteryLevel, typeIntegerRef, asParam(&level)));
  // The unsigned difference stays correct even when the tick counter wraps around between the two
  // readings.
  EXPECT_GE(GetTickCount() - start, 40u);
  EXPECT_GT(sleepCount(10), 0) << "a long wait polls every 10 ms";
  EXPECT_EQ(camera->batteryLevel(), 0);
}

TEST_F(MaidHelpersTest, ACommandRefusedInItsCallIsNotWaitedFor) {
  // Never completing makes the check strict: if the refusal were overlooked, the wait would sleep
  // until the limit.
  sim.SetCompletion(commandGet, capBatteryLevel, maidsimCompleteNever, 0);
  sim.FailCommand(commandGet, capBatteryLevel, resultDeviceBusy, 1);
  std::int32_t level = 0;
  EXPECT_EQ(callAndWait(source(), commandGet, capBatteryLevel, typeIntegerRef, asParam(&level)), resultDeviceBusy);
  EXPECT_TRUE(sleeps().empty());
}

// The module accepted the command in its call and failed it when it completed: no value came.
TEST_F(MaidHelpersTest, ACommandThatFailsWhenItCompletesGivesThatFailure) {
  sim.SetLateFailure(commandGet, capBatteryLevel, 2, resultDeviceBusy);
  std::int32_t level = -5;
  // callAndWait hands on the module's own result code, while getCapability reduces it to false.
  // The late failure stays in force for both reads.
  EXPECT_EQ(callAndWait(source(), commandGet, capBatteryLevel, typeIntegerRef, asParam(&level)), resultDeviceBusy);
  EXPECT_FALSE(getCapability(source(), capBatteryLevel, typeIntegerRef, asParam(&level)));
  EXPECT_EQ(level, -5);
}

TEST_F(MaidHelpersTest, AProcessThatFailsWhenItCompletesIsAFailure) {
  sim.SetLateFailure(commandStart, capCapture, 1, resultUnexpectedError);
  EXPECT_FALSE(startProcessAndWait(camera->sourceRecord, capCapture));
  // Replaces the late failure with an ordinary completion, so the same start succeeds and the
  // failure above is shown to come from the completion alone.
  sim.SetCompletion(commandStart, capCapture, maidsimCompleteAfterPolls, 1);
  EXPECT_TRUE(startProcessAndWait(camera->sourceRecord, capCapture));
}

TEST_F(MaidHelpersTest, ACompletionAfterTheWaitWasGivenUpIsHarmless) {
  NikonWaitLimits::commandWaitMs = 0;
  sim.SetCompletion(commandGet, capBatteryLevel, maidsimCompleteAfterPolls, 5);
  std::int32_t level = 0;
  EXPECT_FALSE(getCapability(source(), capBatteryLevel, typeIntegerRef, asParam(&level)));
  // The late completion arrives in these polls and must not write into the finished wait.
  for (int i = 0; i < 5; ++i) pollAsync(source());
  // The read still needs five polls to complete, so with a limit of 0 it would be given up again.
  NikonWaitLimits::commandWaitMs = 2000;
  EXPECT_EQ(camera->batteryLevel(), 87);
}

TEST_F(MaidHelpersTest, AChangedTableIsReadAgainFromTheCount) {
  std::uint32_t expectedCount = 0;
  MaidCapInfo* expected = nullptr;
  // An undisturbed read first, as the table to compare with.
  ASSERT_TRUE(enumcapabilities(source(), &expectedCount, &expected));

  // The next two table reads report a change and the third succeeds. Each attempt starts with the
  // count again, because the changed table may have a different length.
  sim.FailNextTableRead(objectSource, 2);
  std::uint32_t count = 0;
  MaidCapInfo* table = nullptr;
  ASSERT_TRUE(enumcapabilities(source(), &count, &table));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(count, expectedCount);
  for (std::uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(table[i].id, expected[i].id);
    EXPECT_STREQ(table[i].description, expected[i].description);
  }
  // enumcapabilities allocates the table and hands it to the caller, who releases it with free.
  std::free(table);
  std::free(expected);
}

TEST_F(MaidHelpersTest, ATableChangedAtEveryReadEndsAsAFailedRead) {
  // More changes than the helper has attempts; the retries are limited, so the call ends instead
  // of looping.
  sim.FailNextTableRead(objectSource, 1000);
  // A count that is not 0 beforehand shows that the failure resets it, so no caller can walk a
  // table that does not exist.
  std::uint32_t count = 99;
  MaidCapInfo* table = nullptr;
  EXPECT_FALSE(enumcapabilities(source(), &count, &table));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(table, nullptr);
}

TEST_F(MaidHelpersTest, AFailedTableReadLeavesNoCount) {
  // A single refusal is enough for the whole read to fail: a plain error is not retried the way a
  // changed table is.
  sim.FailCommand(commandCapabilityTable, MAIDSIM_ANY, resultUnexpectedError, 1);
  std::uint32_t count = 99;
  MaidCapInfo* table = nullptr;
  EXPECT_FALSE(enumcapabilities(source(), &count, &table));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(table, nullptr);
}

TEST_F(MaidHelpersTest, FindCapabilityAndItsOperations) {
  const MaidCapInfo* battery = findCapability(camera->sourceRecord, capBatteryLevel);
  ASSERT_NE(battery, nullptr);
  EXPECT_EQ(battery->type, capTypeInteger);
  EXPECT_TRUE(capabilityAllows(camera->sourceRecord, capBatteryLevel, opGet));
  EXPECT_FALSE(capabilityAllows(camera->sourceRecord, capBatteryLevel, opSet));
  // An unknown capability and a missing record both give null, so callers need only one check.
  EXPECT_EQ(findCapability(camera->sourceRecord, 0x7777), nullptr);
  EXPECT_EQ(findCapability(nullptr, capBatteryLevel), nullptr);
}

TEST_F(MaidHelpersTest, StartProcessAndWaitNeedsTheCapability) {
  EXPECT_FALSE(startProcessAndWait(camera->sourceRecord, 0x7777));
  sim.FailCommand(commandStart, capCapture, resultDeviceBusy, 1);
  EXPECT_FALSE(startProcessAndWait(camera->sourceRecord, capCapture));
  EXPECT_TRUE(startProcessAndWait(camera->sourceRecord, capCapture));
  // capCapture was started twice, but only the start the module accepted is recorded.
  EXPECT_EQ(nikonStarts(sim, capCapture).size(), 1u);
}

TEST_F(MaidHelpersTest, AStartThatNeverCompletesFailsAtTheLimit) {
  NikonWaitLimits::commandWaitMs = 10;
  sim.SetCompletion(commandStart, capCapture, maidsimCompleteNever, 0);
  EXPECT_FALSE(startProcessAndWait(camera->sourceRecord, capCapture));
}

// As with a read, a failing poll ends the wait before the process is known to have completed:
// the start did not succeed.
TEST_F(MaidHelpersTest, AStartEndedByAFailingPollIsAFailure) {
  sim.SetCompletion(commandStart, capCapture, maidsimCompletePollError, 0);
  EXPECT_FALSE(startProcessAndWait(camera->sourceRecord, capCapture));
  // The module did take the start. The failure says that its end was not seen, not that nothing
  // was started.
  EXPECT_EQ(nikonStarts(sim, capCapture).size(), 1u);
}

TEST_F(MaidHelpersTest, ClosingAStrangerGivesFalseAndChangesNothing) {
  RefObj* module = camera->moduleRecord;
  RefObj** children = module->children;
  const std::uint32_t count = module->childCount;
  EXPECT_FALSE(closeChild(module, 4242));
  // The same address shows that the child array was not rebuilt for a child that is not in it.
  EXPECT_EQ(module->children, children);
  EXPECT_EQ(module->childCount, count);
  // The module and its source are the two objects an opened camera holds.
  EXPECT_EQ(sim.OpenObjectCount(MAIDSIM_ANY), 2u);
}

TEST_F(MaidHelpersTest, AChildThatCannotBeOpenedLeavesTheParentAsItWas) {
  RefObj* source = camera->sourceRecord;
  std::string out = captureStdout([&] { EXPECT_FALSE(openChild(source, 4242)); });
  EXPECT_EQ(out, "Failed in Opening an object.");
  EXPECT_EQ(source->childCount, 0u);
  // A parent without children has no array at all, not an empty one.
  EXPECT_EQ(source->children, nullptr);
}

TEST_F(MaidHelpersTest, OpenAndCloseAnItemWithItsDataObjects) {
  const std::uint32_t item = captureAndKeepItem();
  RefObj* itemRecord = findChild(camera->sourceRecord, item);
  ASSERT_NE(itemRecord, nullptr);
  EXPECT_EQ(itemRecord->parent, camera->sourceRecord);
  ASSERT_NE(findChild(itemRecord, 1), nullptr);
  EXPECT_GT(sim.OpenObjectCount(objectDataObj), 0u);

  // Closing the item closes its data objects with it; no separate calls are needed.
  EXPECT_TRUE(closeChild(camera->sourceRecord, item));
  EXPECT_EQ(camera->sourceRecord->childCount, 0u);
  EXPECT_EQ(camera->sourceRecord->children, nullptr);
  EXPECT_EQ(sim.OpenObjectCount(objectItem), 0u);
  EXPECT_EQ(sim.OpenObjectCount(objectDataObj), 0u);

  // Reopened by hand, it lists its own capabilities and callbacks again.
  ASSERT_TRUE(openChild(camera->sourceRecord, item));
  RefObj* reopened = findChild(camera->sourceRecord, item);
  ASSERT_NE(reopened, nullptr);
  EXPECT_NE(findCapability(reopened, capDataTypes), nullptr);
  MaidCallback callback{};
  EXPECT_EQ(sim.GetCallback(objectItem, item, capEventCallback, &callback), 1);
  // The module passes refCon back with each callback, so it must be the new record. The address of
  // the closed one would lead events into released memory.
  EXPECT_EQ(callback.refCon, reopened);
}

// Found by fuzzing: the table was written into the record the event had released.
TEST_F(MaidHelpersTest, AChildRemovedWhileItsTableIsReadIsGone) {
  const std::uint32_t itemId = captureAndKeepItem();
  ASSERT_TRUE(closeChild(camera->sourceRecord, itemId));
  // Queued after the item is closed, so that the removal is delivered while openChild polls for
  // the new record's capability table.
  ASSERT_EQ(sim.QueueEvent(objectSource, MAIDSIM_ANY, eventRemoveChild, itemId), 0);
  // openChild returns true although the child is already gone again. A caller has to look the
  // child up with findChild before using it.
  captureStdout([&] { EXPECT_TRUE(openChild(camera->sourceRecord, itemId)); });
  EXPECT_EQ(findChild(camera->sourceRecord, itemId), nullptr);
  EXPECT_EQ(camera->sourceRecord->childCount, 0u);
  EXPECT_EQ(sim.OpenObjectCount(objectItem), 0u);
}

// Found by fuzzing: the callbacks were installed on the record the event had released.
TEST_F(MaidHelpersTest, AChildRemovedWhileItsCallbacksAreInstalledIsGone) {
  const std::uint32_t itemId = captureAndKeepItem();
  ASSERT_TRUE(closeChild(camera->sourceRecord, itemId));
  // With the count and the table completing in their calls, those reads need no poll. The removal
  // therefore stays queued until the callbacks are being installed.
  sim.SetCompletion(commandCapabilityCount, MAIDSIM_ANY, maidsimCompleteInCall, 0);
  sim.SetCompletion(commandCapabilityTable, MAIDSIM_ANY, maidsimCompleteInCall, 0);
  ASSERT_EQ(sim.QueueEvent(objectSource, MAIDSIM_ANY, eventRemoveChild, itemId), 0);
  captureStdout([&] { EXPECT_TRUE(openChild(camera->sourceRecord, itemId)); });
  EXPECT_EQ(findChild(camera->sourceRecord, itemId), nullptr);
  EXPECT_EQ(sim.OpenObjectCount(objectItem), 0u);
}

// Found by fuzzing: a child that an event opened while the tree closed was never released (a
// leak the sanitizer build reports when the test ends).
TEST_F(MaidHelpersTest, AChildOpenedWhileTheTreeClosesIsReleasedWithTheModule) {
  const std::uint32_t itemId = captureAndKeepItem();
  ASSERT_TRUE(closeChild(camera->sourceRecord, itemId));
  // The event waits until closing polls the module, so the item is added to a tree that is already
  // being taken down.
  ASSERT_EQ(sim.QueueEvent(objectSource, MAIDSIM_ANY, eventAddChild, itemId), 0);
  closeCamera();
  EXPECT_EQ(sim.OpenObjectCount(MAIDSIM_ANY), 0u);
}

TEST_F(MaidHelpersTest, AGrandchildThatCannotBeClosedEndsTheClose) {
  const std::uint32_t item = captureAndKeepItem();
  // Refuses closing for every object. The data objects are closed before their item, so the first
  // refusal comes from below, and the item must then keep its place in the tree.
  sim.FailCommand(commandClose, MAIDSIM_ANY, resultUnexpectedError, 0);
  EXPECT_FALSE(closeChild(camera->sourceRecord, item));
  EXPECT_NE(findChild(camera->sourceRecord, item), nullptr);
}

TEST_F(MaidHelpersTest, RemovedCallbacksAreGoneFromTheModule) {
  ASSERT_TRUE(removeCallbacks(camera->sourceRecord));
  MaidCallback callback{};
  EXPECT_EQ(sim.GetCallback(objectSource, MAIDSIM_ANY, capEventCallback, &callback), 0);
  EXPECT_EQ(sim.GetCallback(objectSource, MAIDSIM_ANY, capProgressCallback, &callback), 0);
  // Installing again after a removal works on the same record, without reopening the object.
  ASSERT_TRUE(installCallbacks(camera->sourceRecord));
  EXPECT_EQ(sim.GetCallback(objectSource, MAIDSIM_ANY, capEventCallback, &callback), 1);
}

TEST_F(MaidHelpersTest, ClosingTheTreeClosesItemsAndDataObjectsToo) {
  captureAndKeepItem();
  ASSERT_TRUE(closeObjectTree(camera->moduleRecord));
  EXPECT_EQ(sim.OpenObjectCount(MAIDSIM_ANY), 0u);
  // The module's record outlives the close; only its object, children and capabilities are given
  // up. That is why it can be passed to closeObjectTree a second time.
  EXPECT_EQ(camera->moduleRecord->object, nullptr);
  EXPECT_EQ(camera->moduleRecord->childCount, 0u);
  EXPECT_EQ(camera->moduleRecord->capCount, 0u);
  // The source's record was released with the tree, so the pointer to it must not be used again.
  camera->sourceRecord = nullptr;
  EXPECT_TRUE(closeObjectTree(camera->moduleRecord)) << "nothing left to do";
}

TEST_F(MaidHelpersTest, TheAcquireCompletionSaysItLeavesTheMemoryDeliveryAlone) {
  // Both capture kinds end in the same completion message path, so the capture to a file serves as
  // the counterpart that must not print this line.
  const std::string toMemory = captureStdout([this] { camera->captureToMemory(); });
  EXPECT_THAT(toMemory, HasSubstr("will not touch pfdeliver"));
  const std::string toFile = captureStdout([this] { camera->captureToFile(); });
  EXPECT_THAT(toFile, ::testing::Not(HasSubstr("will not touch pfdeliver")));
}

TEST_F(MaidHelpersTest, ProgressMovesTheTransferBar) {
  std::vector<int> shown;
  setTransferProgressDisplay([&](int value) { shown.push_back(value); });
  captureStdout([this] { camera->captureToFile(); });
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 100);
}

}  // namespace
}  // namespace nikontest
