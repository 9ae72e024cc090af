// Events and user requests that tests send through the module, delivered at the next poll.
#include <string>

#include "tests/sim/maid/MaidSimModuleTest.h"

namespace {

// Checks when queued events and user requests reach the client, and what becomes of them when the
// target object is closed or no callback is set. The fixture opens a source and listens on the
// module; the tests then queue something through the simulator's controls and look for it after a
// poll. A user request ends in answerRequest, which copies what it was shown into the SeenRequest
// passed as the callback's reference.
struct SeenRequest {
  int count = 0;
  std::uint32_t type = 0;
  std::uint32_t defaultAnswer = 0;
  std::string prompt;
  std::string detail;
  bool hadDetail = false;
};

// The texts are copied into strings, so the checks do not rely on the request's pointers once the
// callback has returned. hadDetail keeps a null detail apart from an empty one.
std::uint32_t MAIDAPI answerRequest(MaidRef reference, MaidUserRequest* request) {
  auto* seen = static_cast<SeenRequest*>(reference);
  ++seen->count;
  seen->type = request->type;
  seen->defaultAnswer = request->defaultAnswer;
  seen->prompt = request->prompt != nullptr ? request->prompt : "";
  seen->hadDetail = request->detail != nullptr;
  seen->detail = seen->hadDetail ? request->detail : "";
  return request->defaultAnswer;
}

class EventsTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    client.openSource(tree);
    client.listen(tree.module);
    // Polling once and then emptying the list keeps events left over from opening out of the exact
    // counts below.
    client.poll(&tree.module);
    client.events.clear();
  }
  maidtest::MaidClient::Tree tree;
};

TEST_F(EventsTest, AQueuedEventArrivesAtTheNextPollOnTheChosenObject) {
  ASSERT_EQ(sim.QueueEvent(objectSource, MAIDSIM_ANY, 4242, 0x1234567890ull), 0);
  // Completing in the call lets getUnsigned finish without a poll, which would itself deliver the
  // queued event.
  sim.SetCompletion(MAIDSIM_ANY, MAIDSIM_ANY, maidsimCompleteInCall, 1);
  std::uint32_t value = 0;
  client.getUnsigned(tree.source, capCameraType, value);
  EXPECT_TRUE(client.events.empty()) << "not inside other calls";
  client.poll(&tree.module);
  ASSERT_EQ(client.events.size(), 1u);
  EXPECT_EQ(client.events[0].object, &tree.source);
  EXPECT_EQ(client.events[0].event, 4242u);
  // 0x1234567890 needs 37 bits, so data cut to 32 bits would be noticed where MaidParam is wider
  // than that.
  EXPECT_EQ(client.events[0].data, static_cast<MaidParam>(0x1234567890ull));
}

TEST_F(EventsTest, AQueuedAddChildIsDeliveredEvenForAChildThatCannotExist) {
  client.captureAndOpen(tree);
  client.listen(tree.item);
  ASSERT_EQ(sim.QueueEvent(objectDataObj, dataKindImage, eventAddChild, 5), 0);
  ASSERT_EQ(sim.QueueEvent(objectItem, MAIDSIM_ANY, eventAddChild, dataKindImage), 0);
  // Clears only what the client has received; the two queued events are still held by the
  // simulator until the poll.
  client.events.clear();
  client.poll(&tree.module);
  EXPECT_TRUE(client.hasEvent(tree.image, eventAddChild, 5));
  EXPECT_TRUE(client.hasEvent(tree.item, eventAddChild, dataKindImage)) << "even though it is open";
}

TEST_F(EventsTest, EventsForObjectsThatAreNotOpenAreRefusedOrDropped) {
  // With no item open, queueing fails at once. Below, the event is accepted while the item is open
  // and vanishes because the item closes before the poll.
  EXPECT_EQ(sim.QueueEvent(objectItem, MAIDSIM_ANY, eventCapChange, 0), resultMissingObject);
  client.captureAndOpen(tree);
  ASSERT_EQ(sim.QueueEvent(objectItem, tree.item.id, eventCapChange, 0), 0);
  ASSERT_EQ(client.close(tree.item), 0);
  client.events.clear();
  client.poll(&tree.module);
  EXPECT_TRUE(client.events.empty());
}

TEST_F(EventsTest, AUserRequestReachesTheModulesCallbackWithItsTexts) {
  SeenRequest seen;
  MaidCallback callback{reinterpret_cast<void*>(answerRequest), &seen};
  ASSERT_EQ(client.callAndWait(&tree.module, commandSet, capUserRequestCallback, typeCallbackRef,
                               reinterpret_cast<MaidParam>(&callback)),
            0);
  // The value -1 means that no request has been answered yet.
  EXPECT_EQ(sim.LastUserRequestAnswer(), -1);
  ASSERT_EQ(sim.QueueUserRequest(requestYesNo, answerNo, "Format the card?", nullptr), 0);
  EXPECT_EQ(seen.count, 0);
  // Polling the source is enough to run the callback set on the module.
  client.poll(&tree.source);
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.type, requestYesNo);
  EXPECT_EQ(seen.defaultAnswer, answerNo);
  EXPECT_EQ(seen.prompt, "Format the card?");
  EXPECT_FALSE(seen.hadDetail);
  EXPECT_EQ(sim.LastUserRequestAnswer(), answerNo);
}

TEST_F(EventsTest, AUserRequestWithoutACallbackIsDropped) {
  ASSERT_EQ(sim.QueueUserRequest(requestOk, answerOk, "prompt", "detail"), 0);
  client.poll(&tree.module);
  EXPECT_EQ(sim.LastUserRequestAnswer(), -1);
}

TEST_F(EventsTest, TheBatteryRunsDownEveryTenthShotAndSaysSo) {
  for (int shot = 0; shot < 10; ++shot) ASSERT_EQ(client.start(tree.source, capCapture), resultPending);
  // The fixed 86 depends on the level that Reset restores in SetUp as well as on the drop after
  // ten shots.
  EXPECT_EQ(sim.GetValue(capBatteryLevel), 86);
  EXPECT_TRUE(client.hasEvent(tree.source, eventCapChangeValueOnly, capBatteryLevel));
}

}  // namespace
