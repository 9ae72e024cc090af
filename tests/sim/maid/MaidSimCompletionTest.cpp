// How commands complete: after the pending polls, inside the call, after a number of polls,
// never, with failing polls or with a late failure; results that appear only at completion; and
// failures injected into single commands.
#include "tests/sim/maid/MaidSimModuleTest.h"

namespace {

// Fixture that opens the module before each test. The tests issue a command, count the polls it
// takes and look at the completion record and the target value between polls.
class CompletionTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on with a module
    // that did not open.
    ASSERT_EQ(client.openModule(module), 0);
  }

  // A get of the module mode with a completion; returns what the call returned.
  std::int32_t getModuleMode(maidtest::Completion& completion) {
    // The address of the member travels as the parameter and is written at a later poll, so the
    // target has to outlive this call; a local variable here would be gone by then.
    return client.call(&module, commandGet, kNkMAIDCapability_ModuleMode, typeUnsignedRef,
                       reinterpret_cast<MaidParam>(&value), &completion);
  }

  MaidObject module{};
  // Starts at 99 because the mode reads as 0: a value still at 99 proves that nothing was written,
  // which a start of 0 could not show.
  std::uint32_t value = 99;
};

TEST_F(CompletionTest, ByDefaultACommandIsPendingForTwoPollsAndItsValueComesWithTheCompletion) {
  maidtest::Completion completion;
  EXPECT_EQ(getModuleMode(completion), 0);
  EXPECT_EQ(value, 99u) << "nothing is written inside the call";
  EXPECT_EQ(client.poll(&module), resultPending);
  EXPECT_EQ(client.poll(&module), resultPending);
  EXPECT_EQ(completion.count, 0);
  EXPECT_EQ(value, 99u);
  EXPECT_EQ(client.poll(&module), 0) << "nothing pending any more";
  EXPECT_EQ(completion.count, 1);
  EXPECT_EQ(completion.result, 0);
  EXPECT_EQ(completion.command, commandGet);
  EXPECT_EQ(completion.param, kNkMAIDCapability_ModuleMode);
  EXPECT_EQ(value, 0u);
  client.poll(&module);
  EXPECT_EQ(completion.count, 1) << "completes once";
}

TEST_F(CompletionTest, TheNumberOfPendingPollsCanBeChosen) {
  // Pending polls come before the completing one: with 5, five polls answer pending and the sixth
  // completes. With 0 the command still waits for the first poll and does not complete in the
  // call.
  for (std::uint32_t pending : {0u, 1u, 5u}) {
    sim.SetPendingPolls(pending);
    maidtest::Completion completion;
    ASSERT_EQ(getModuleMode(completion), 0);
    for (std::uint32_t poll = 0; poll < pending; ++poll) EXPECT_EQ(client.poll(&module), resultPending) << pending;
    EXPECT_EQ(completion.count, 0) << pending;
    EXPECT_EQ(client.poll(&module), 0) << pending;
    EXPECT_EQ(completion.count, 1) << pending;
  }
}

TEST_F(CompletionTest, ASetTakesHoldOnlyWhenItCompletes) {
  maidtest::Completion completion;
  // A set passes the new value itself as the parameter, where a get passes an address. The
  // simulator's own GetValue then reads the state without issuing another command that would need
  // polls.
  ASSERT_EQ(client.call(&module, commandSet, kNkMAIDCapability_ModuleMode, typeUnsigned, 1, &completion), 0);
  EXPECT_EQ(sim.GetValue(kNkMAIDCapability_ModuleMode), 0);
  client.poll(&module);
  client.poll(&module);
  EXPECT_EQ(sim.GetValue(kNkMAIDCapability_ModuleMode), 0);
  client.poll(&module);
  EXPECT_EQ(completion.count, 1);
  EXPECT_EQ(sim.GetValue(kNkMAIDCapability_ModuleMode), 1);
}

TEST_F(CompletionTest, TablesAndCountsAreWrittenAtCompletion) {
  std::uint32_t count = 77;
  maidtest::Completion counted;
  ASSERT_EQ(client.call(&module, commandCapabilityCount, 0, typeUnsignedRef, reinterpret_cast<MaidParam>(&count),
                        &counted),
            0);
  EXPECT_EQ(count, 77u);
  // Three polls are the default two pending ones plus the one that completes.
  for (int i = 0; i < 3; ++i) client.poll(&module);
  ASSERT_EQ(counted.count, 1);
  // Stops the test on an empty table, since the first entry is read below.
  ASSERT_GT(count, 0u);
  // The entries start zeroed, so an id of 0 in the first one means that the table has not been
  // written yet.
  std::vector<MaidCapInfo> table(count);
  maidtest::Completion read;
  // The count from the first command goes in as the parameter and must match the room in the
  // array.
  ASSERT_EQ(client.call(&module, commandCapabilityTable, count, typeCapTableRef,
                        reinterpret_cast<MaidParam>(table.data()), &read),
            0);
  EXPECT_EQ(table[0].id, 0u);
  for (int i = 0; i < 3; ++i) client.poll(&module);
  EXPECT_EQ(read.count, 1);
  EXPECT_NE(table[0].id, 0u);
}

// A late failure completes with its error and leaves no result behind.
TEST_F(CompletionTest, ALateFailureIsAcceptedInTheCallAndCompletesWithItsError) {
  // The 2 is the poll that delivers the error: the first poll answers pending, the second
  // completes with device busy.
  sim.SetLateFailure(commandSet, kNkMAIDCapability_ModuleMode, 2, resultDeviceBusy);
  maidtest::Completion completion;
  ASSERT_EQ(client.call(&module, commandSet, kNkMAIDCapability_ModuleMode, typeUnsigned, 1, &completion), 0);
  EXPECT_EQ(client.poll(&module), resultPending);
  EXPECT_EQ(completion.count, 0);
  client.poll(&module);
  EXPECT_EQ(completion.count, 1);
  EXPECT_EQ(completion.result, resultDeviceBusy);
  EXPECT_EQ(sim.GetValue(kNkMAIDCapability_ModuleMode), 0) << "the set never took hold";

  maidtest::Completion get;
  // The rule names only the set, so this get follows the default and completes at the third poll.
  ASSERT_EQ(getModuleMode(get), 0);
  client.poll(&module);
  client.poll(&module);
  client.poll(&module);
  EXPECT_EQ(get.result, 0) << "other commands are not touched";
}

TEST_F(CompletionTest, ALateFailureSetThroughTheModeFailsWithAnUnexpectedError) {
  // SetCompletion takes no error code, unlike SetLateFailure, so the completion carries the
  // unexpected error. The 1 makes it fail at the first poll.
  sim.SetCompletion(commandGet, MAIDSIM_ANY, maidsimCompleteLateFailure, 1);
  maidtest::Completion completion;
  ASSERT_EQ(getModuleMode(completion), 0);
  client.poll(&module);
  EXPECT_EQ(completion.result, resultUnexpectedError);
  EXPECT_EQ(value, 99u);
}

TEST_F(CompletionTest, InCallCompletesBeforeTheCallReturns) {
  sim.SetCompletion(commandGet, MAIDSIM_ANY, maidsimCompleteInCall, 1);
  maidtest::Completion completion;
  EXPECT_EQ(getModuleMode(completion), 0);
  // Checked before any poll, so the callback can only have run inside the call.
  EXPECT_EQ(completion.count, 1);
}

TEST_F(CompletionTest, AfterPollsCompletesAtTheNthPoll) {
  // Here the number is the completing poll itself, not the pending ones before it: 3 gives two
  // polls without completion, then one with it, the same timing as SetPendingPolls(2).
  sim.SetCompletion(commandGet, kNkMAIDCapability_ModuleMode, maidsimCompleteAfterPolls, 3);
  maidtest::Completion completion;
  ASSERT_EQ(getModuleMode(completion), 0);
  client.poll(&module);
  client.poll(&module);
  EXPECT_EQ(completion.count, 0);
  client.poll(&module);
  EXPECT_EQ(completion.count, 1);
}

TEST_F(CompletionTest, NeverLeavesTheCommandPendingWhilePollsSucceed) {
  sim.SetCompletion(commandGet, MAIDSIM_ANY, maidsimCompleteNever, 1);
  maidtest::Completion completion;
  ASSERT_EQ(getModuleMode(completion), 0);
  // Twenty polls go far beyond the default, which would have completed at the third.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(client.poll(&module), resultPending);
  EXPECT_EQ(completion.count, 0);
  EXPECT_EQ(value, 99u);
}

TEST_F(CompletionTest, PollErrorMakesPollsFailWhileTheCommandIsPending) {
  sim.SetCompletion(commandGet, MAIDSIM_ANY, maidsimCompletePollError, 1);
  // The mode selects which commands make polls fail, and this sets the code those polls return.
  // The failing poll does not complete the command, so its callback stays uncalled.
  sim.SetPollError(resultDeviceBusy);
  maidtest::Completion completion;
  ASSERT_EQ(getModuleMode(completion), 0);
  EXPECT_EQ(client.poll(&module), resultDeviceBusy);
  EXPECT_EQ(completion.count, 0);
}

TEST_F(CompletionTest, TheMostSpecificRuleWins) {
  // Both rules match the get of the module mode, and the one naming command and capability
  // decides. The set further down matches only the general rule and stays pending.
  sim.SetCompletion(MAIDSIM_ANY, MAIDSIM_ANY, maidsimCompleteNever, 1);
  sim.SetCompletion(commandGet, kNkMAIDCapability_ModuleMode, maidsimCompleteInCall, 1);
  maidtest::Completion modeCompletion;
  getModuleMode(modeCompletion);
  EXPECT_EQ(modeCompletion.count, 1);

  maidtest::Completion setCompletion;
  client.call(&module, commandSet, kNkMAIDCapability_ModuleMode, typeUnsigned, 1, &setCompletion);
  client.poll(&module);
  EXPECT_EQ(setCompletion.count, 0);
}

TEST_F(CompletionTest, AFailingCommandCompletesInsideTheCallWithItsError) {
  // With this rule an accepted command would never complete, so the completion seen below comes
  // from the failure path, which does not consult the rule.
  sim.SetCompletion(MAIDSIM_ANY, MAIDSIM_ANY, maidsimCompleteNever, 1);
  maidtest::Completion completion;
  // The capability is read as unsigned elsewhere; asking for it as a signed integer is refused.
  // The error arrives twice, as the return value and in the completion.
  const std::int32_t result =
      client.call(&module, commandGet, kNkMAIDCapability_ModuleMode, typeIntegerRef,
                  reinterpret_cast<MaidParam>(&value), &completion);
  EXPECT_EQ(result, resultUnexpectedDataType);
  EXPECT_EQ(completion.count, 1);
  EXPECT_EQ(completion.result, resultUnexpectedDataType);
}

TEST_F(CompletionTest, AnInjectedFailureFiresTheGivenNumberOfTimesThenClears) {
  sim.FailCommand(commandGet, kNkMAIDCapability_ModuleMode, resultDeviceBusy, 2);
  maidtest::Completion first;
  maidtest::Completion second;
  maidtest::Completion third;
  EXPECT_EQ(getModuleMode(first), resultDeviceBusy);
  EXPECT_EQ(first.result, resultDeviceBusy);
  EXPECT_EQ(getModuleMode(second), resultDeviceBusy);
  // The count of 2 is used up, so this get is accepted; 0 means accepted, not completed.
  EXPECT_EQ(getModuleMode(third), 0);
}

TEST_F(CompletionTest, AnInjectedFailureWithoutCountStaysUntilReset) {
  // A count of 0 means no limit. Polling is itself a command, so it can be made to fail even with
  // nothing pending.
  sim.FailCommand(commandPollAsync, MAIDSIM_ANY, resultUnexpectedError, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(client.poll(&module), resultUnexpectedError);
  sim.Reset();
  // After the reset a new object is opened instead of using the one from SetUp again.
  MaidObject fresh{};
  ASSERT_EQ(client.openModule(fresh), 0);
  EXPECT_EQ(client.poll(&fresh), 0);
}

TEST_F(CompletionTest, FailuresCanBeAimedAtOneKindOfObject) {
  MaidObject source{};
  // Opening the source fails once, and the same id and object can then be used for a second
  // attempt that succeeds.
  sim.FailCommandOn(objectSource, commandOpen, MAIDSIM_ANY, resultUnexpectedError, 1);
  EXPECT_EQ(client.open(module, 1, source), resultUnexpectedError);
  EXPECT_EQ(client.open(module, 1, source), 0);
}

TEST_F(CompletionTest, ClosingAnObjectDropsItsPendingCommandsWithoutCallingBack) {
  maidtest::Completion completion;
  ASSERT_EQ(getModuleMode(completion), 0);
  ASSERT_EQ(client.close(module), 0);
  MaidObject fresh{};
  ASSERT_EQ(client.openModule(fresh), 0);
  // Polling a newly opened module shows that the dropped get does not resurface there.
  client.poll(&fresh);
  EXPECT_EQ(completion.count, 0);
}

TEST_F(CompletionTest, StartAnswersStillRunningUnlessItCompletesInTheCall) {
  MaidObject source{};
  ASSERT_EQ(client.open(module, 1, source), 0);
  maidtest::Completion running;
  // A start returns pending where an accepted get or set returns 0, so callers must not take this
  // answer for an error.
  EXPECT_EQ(client.call(&source, commandStart, capCapture, typeNone, 0, &running), resultPending);
  sim.SetCompletion(commandStart, MAIDSIM_ANY, maidsimCompleteInCall, 1);
  maidtest::Completion inCall;
  EXPECT_EQ(client.call(&source, commandStart, capCapture, typeNone, 0, &inCall), 0);
  EXPECT_EQ(inCall.count, 1);
}

}  // namespace
