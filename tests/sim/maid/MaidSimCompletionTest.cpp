// How commands complete: inside the call, after a number of polls, never, or with failing polls;
// and failures injected into single commands.
#include "sim/maid/MaidSimModuleTest.h"

namespace {

class CompletionTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ASSERT_EQ(client.openModule(module), 0);
  }

  // A get of the module mode with a completion; returns what the call returned.
  std::int32_t getModuleMode(maidtest::Completion& completion) {
    return client.call(&module, commandGet, kNkMAIDCapability_ModuleMode, typeUnsignedRef,
                       reinterpret_cast<MaidParam>(&value), &completion);
  }

  MaidObject module{};
  std::uint32_t value = 99;
};

TEST_F(CompletionTest, ByDefaultACommandActsAtOnceAndCompletesAtTheNextPoll) {
  maidtest::Completion completion;
  EXPECT_EQ(getModuleMode(completion), 0);
  EXPECT_EQ(value, 0u) << "the value is there when the call returns";
  EXPECT_EQ(completion.count, 0);
  EXPECT_EQ(client.poll(&module), 0);
  EXPECT_EQ(completion.count, 1);
  EXPECT_EQ(completion.result, 0);
  EXPECT_EQ(completion.command, commandGet);
  EXPECT_EQ(completion.param, kNkMAIDCapability_ModuleMode);
  client.poll(&module);
  EXPECT_EQ(completion.count, 1) << "completes once";
}

TEST_F(CompletionTest, InCallCompletesBeforeTheCallReturns) {
  sim.SetCompletion(commandGet, MAIDSIM_ANY, maidsimCompleteInCall, 1);
  maidtest::Completion completion;
  EXPECT_EQ(getModuleMode(completion), 0);
  EXPECT_EQ(completion.count, 1);
}

TEST_F(CompletionTest, AfterPollsCompletesAtTheNthPoll) {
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
  for (int i = 0; i < 20; ++i) EXPECT_EQ(client.poll(&module), 0);
  EXPECT_EQ(completion.count, 0);
}

TEST_F(CompletionTest, PollErrorMakesPollsFailWhileTheCommandIsPending) {
  sim.SetCompletion(commandGet, MAIDSIM_ANY, maidsimCompletePollError, 1);
  sim.SetPollError(resultDeviceBusy);
  maidtest::Completion completion;
  ASSERT_EQ(getModuleMode(completion), 0);
  EXPECT_EQ(client.poll(&module), resultDeviceBusy);
  EXPECT_EQ(completion.count, 0);
}

TEST_F(CompletionTest, TheMostSpecificRuleWins) {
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
  sim.SetCompletion(MAIDSIM_ANY, MAIDSIM_ANY, maidsimCompleteNever, 1);
  maidtest::Completion completion;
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
  EXPECT_EQ(getModuleMode(third), 0);
}

TEST_F(CompletionTest, AnInjectedFailureWithoutCountStaysUntilReset) {
  sim.FailCommand(commandPollAsync, MAIDSIM_ANY, resultUnexpectedError, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(client.poll(&module), resultUnexpectedError);
  sim.Reset();
  MaidObject fresh{};
  ASSERT_EQ(client.openModule(fresh), 0);
  EXPECT_EQ(client.poll(&fresh), 0);
}

TEST_F(CompletionTest, FailuresCanBeAimedAtOneKindOfObject) {
  MaidObject source{};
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
  client.poll(&fresh);
  EXPECT_EQ(completion.count, 0);
}

TEST_F(CompletionTest, StartAnswersStillRunningUnlessItCompletesInTheCall) {
  MaidObject source{};
  ASSERT_EQ(client.open(module, 1, source), 0);
  maidtest::Completion running;
  EXPECT_EQ(client.call(&source, commandStart, capCapture, typeNone, 0, &running), resultPending);
  sim.SetCompletion(commandStart, MAIDSIM_ANY, maidsimCompleteInCall, 1);
  maidtest::Completion inCall;
  EXPECT_EQ(client.call(&source, commandStart, capCapture, typeNone, 0, &inCall), 0);
  EXPECT_EQ(inCall.count, 1);
}

}  // namespace
