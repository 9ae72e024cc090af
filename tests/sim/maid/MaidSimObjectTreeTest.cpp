// Opening and closing the object tree, and the add-child events that announce its objects.
#include <algorithm>

#include "tests/sim/maid/MaidSimModuleTest.h"

namespace {

using ObjectTreeTest = ModuleTest;

// Opens and closes modules, sources, items and data objects, and checks what the simulator lists,
// counts and announces on the way. A child is opened through its parent's record by its id, and
// closing a parent closes what lies beneath it. Events arrive during polls and a source already
// open is not announced, so the order of listening, opening and polling decides what a test sees.
// Some tests open the records by hand; others let openSource and captureAndOpen build the tree.
TEST_F(ObjectTreeTest, OpenFillsTheRecordButLeavesTheCallersReference) {
  int owner = 0;
  MaidObject module{};
  module.clientRef = &owner;
  ASSERT_EQ(client.openModule(module), 0);
  EXPECT_EQ(module.type, objectModule);
  EXPECT_EQ(module.clientRef, &owner);
  EXPECT_NE(module.moduleRef, nullptr);

  MaidObject source{};
  ASSERT_EQ(client.open(module, 1, source), 0);
  EXPECT_EQ(source.type, objectSource);
  EXPECT_EQ(source.id, 1u);
  EXPECT_EQ(sim.OpenObjectCount(MAIDSIM_ANY), 2u);
}

TEST_F(ObjectTreeTest, TheModuleListsItsOneSource) {
  // An id other than the usual 1 shows that the list follows the setting.
  sim.SetSourceId(0x4711);
  MaidObject module{};
  ASSERT_EQ(client.openModule(module), 0);
  EXPECT_EQ(client.children(module), (std::vector<std::uint32_t>{0x4711}));
}

TEST_F(ObjectTreeTest, WithoutACameraTheModuleListsNoSource) {
  sim.SetCameraPresent(0);
  MaidObject module{};
  ASSERT_EQ(client.openModule(module), 0);
  EXPECT_TRUE(client.children(module).empty());
  MaidObject source{};
  // The usual id of 1 is refused too, so knowing an id does not help without a camera.
  EXPECT_EQ(client.open(module, 1, source), resultMissingObject);
}

TEST_F(ObjectTreeTest, ACameraDetachedWhileItsSourceIsOpenIsAnnouncedAsRemoved) {
  MaidObject module{};
  MaidObject source{};
  ASSERT_EQ(client.openModule(module), 0);
  ASSERT_EQ(client.open(module, 1, source), 0);
  client.listen(module);
  // Leaves the removal as the one event that may be in the list after the poll.
  client.events.clear();
  sim.SetCameraPresent(0);
  // Detaching sends nothing by itself; the event waits for the next poll.
  EXPECT_TRUE(client.events.empty());
  client.poll(&module);
  ASSERT_EQ(client.events.size(), 1u);
  EXPECT_TRUE(client.hasEvent(module, eventRemoveChild, 1));
  EXPECT_TRUE(client.children(module).empty());
  EXPECT_EQ(client.close(source), 0) << "its record stays valid until closed";
}

TEST_F(ObjectTreeTest, ASourceIdOfZeroIsListedAsItIs) {
  sim.SetSourceId(0);
  MaidObject module{};
  ASSERT_EQ(client.openModule(module), 0);
  // An id of 0 is a real entry, so a client cannot take it to mean that there is no source.
  EXPECT_EQ(client.children(module), (std::vector<std::uint32_t>{0}));
}

TEST_F(ObjectTreeTest, TheSourceIsAnnouncedAtTheFirstPollAfterTheEventCallbackIsSet) {
  MaidObject module{};
  ASSERT_EQ(client.openModule(module), 0);
  // Completing in the call lets listen finish without a poll, which would already announce the
  // source.
  sim.SetCompletion(MAIDSIM_ANY, MAIDSIM_ANY, maidsimCompleteInCall, 1);
  client.listen(module);
  EXPECT_TRUE(client.events.empty()) << "no event outside a poll";
  ASSERT_EQ(client.poll(&module), 0);
  ASSERT_EQ(client.events.size(), 1u);
  EXPECT_TRUE(client.hasEvent(module, eventAddChild, 1));
  client.poll(&module);
  EXPECT_EQ(client.events.size(), 1u) << "announced once";
}

TEST_F(ObjectTreeTest, ASourceOpenedBeforeTheAnnouncementIsNotAnnounced) {
  MaidObject module{};
  MaidObject source{};
  ASSERT_EQ(client.openModule(module), 0);
  // A poll inside listen would announce the source before it is opened below, and the test would
  // fail.
  sim.SetCompletion(MAIDSIM_ANY, MAIDSIM_ANY, maidsimCompleteInCall, 1);
  client.listen(module);
  ASSERT_EQ(client.open(module, 1, source), 0);
  client.poll(&module);
  EXPECT_FALSE(client.hasEvent(module, eventAddChild, 1));
}

TEST_F(ObjectTreeTest, AnnouncementCanBeSwitchedOff) {
  // Set before the event callback and the poll, which together would otherwise bring the
  // announcement.
  sim.SetAnnounceSource(0);
  MaidObject module{};
  ASSERT_EQ(client.openModule(module), 0);
  client.listen(module);
  client.poll(&module);
  EXPECT_FALSE(client.hasEvent(module, eventAddChild, 1));
}

TEST_F(ObjectTreeTest, ListChildrenAnnouncesEveryChildNotYetOpen) {
  maidtest::MaidClient::Tree tree;
  client.openSource(tree);
  // Two files per shot turn one capture into two items, one to open and one to leave closed.
  sim.SetFilesPerShot(2);
  ASSERT_EQ(client.start(tree.source, capCapture), resultPending);
  const auto items = client.children(tree.source);
  ASSERT_EQ(items.size(), 2u);
  ASSERT_EQ(client.open(tree.source, items[0], tree.item), 0);
  client.events.clear();
  ASSERT_EQ(client.callAndWait(&tree.source, commandListChildren, 0, typeNone, 0), 0);
  EXPECT_FALSE(client.hasEvent(tree.source, eventAddChild, items[0]));
  // The second item is announced although children has already listed it; what counts is that it
  // is not open.
  EXPECT_TRUE(client.hasEvent(tree.source, eventAddChild, items[1]));
}

TEST_F(ObjectTreeTest, ItemsListTheirDataObjects) {
  maidtest::MaidClient::Tree tree;
  client.openSource(tree);
  client.captureAndOpen(tree);
  // The order is compared as well, the image before the thumbnail, whereas the capability below
  // gives the same kinds as one bit mask.
  EXPECT_EQ(client.children(tree.item), (std::vector<std::uint32_t>{dataKindImage, dataKindThumbnail}));
  std::uint32_t kinds = 0;
  ASSERT_EQ(client.getUnsigned(tree.item, capDataTypes, kinds), 0);
  EXPECT_EQ(kinds, dataKindImage | dataKindThumbnail);
  EXPECT_EQ(tree.image.type, objectDataObj);
  EXPECT_EQ(tree.image.id, dataKindImage);
  MaidObject movie{};
  // The item of a still picture holds no video, so opening that kind is refused like an unknown
  // id.
  EXPECT_EQ(client.open(tree.item, dataKindVideo, movie), resultMissingObject);
}

TEST_F(ObjectTreeTest, AChildCannotBeOpenedTwiceNorARecordReused) {
  MaidObject module{};
  MaidObject source{};
  MaidObject again{};
  ASSERT_EQ(client.openModule(module), 0);
  ASSERT_EQ(client.open(module, 1, source), 0);
  // A fresh record does not help, because the child itself is already open; the next call tries
  // the record in use.
  EXPECT_EQ(client.open(module, 1, again), resultMissingObject);
  EXPECT_EQ(client.open(module, 1, source), resultMissingObject);
  // A second module is refused as busy and not as missing. The count below shows that no refused
  // call left an object open.
  EXPECT_EQ(client.openModule(again), resultDeviceBusy);
  EXPECT_EQ(sim.OpenObjectCount(MAIDSIM_ANY), 2u);
}

TEST_F(ObjectTreeTest, ClosingAnObjectClosesEverythingUnderIt) {
  maidtest::MaidClient::Tree tree;
  client.openSource(tree);
  client.captureAndOpen(tree);
  // The module, the source, the item and its image are open.
  ASSERT_EQ(sim.OpenObjectCount(MAIDSIM_ANY), 4u);
  ASSERT_EQ(client.close(tree.item), 0);
  EXPECT_EQ(sim.OpenObjectCount(objectItem), 0u);
  EXPECT_EQ(sim.OpenObjectCount(objectDataObj), 0u);
  EXPECT_EQ(sim.OpenObjectCount(objectSource), 1u);
  std::uint32_t kinds = 0;
  // The caller's record still exists, but the object it stood for is closed, so calls through it
  // are refused.
  EXPECT_EQ(client.getUnsigned(tree.item, capDataTypes, kinds), resultMissingObject);

  ASSERT_EQ(client.close(tree.module), 0);
  EXPECT_EQ(sim.OpenObjectCount(MAIDSIM_ANY), 0u);
  // The source was closed only through its module, and its record is refused all the same.
  EXPECT_EQ(client.poll(&tree.source), resultMissingObject);
  // The module can be opened again afterwards.
  MaidObject module{};
  EXPECT_EQ(client.openModule(module), 0);
}

TEST_F(ObjectTreeTest, CallbacksAreKeptPerObjectUntilCleared) {
  maidtest::MaidClient::Tree tree;
  client.openSource(tree);
  MaidCallback callback{};
  // The result is 1 for a callback that is set, 0 for an open object without one, and
  // resultMissingObject when no such object is open. openSource leaves a callback on the source
  // but none on the module.
  EXPECT_EQ(sim.GetCallback(objectSource, MAIDSIM_ANY, capEventCallback, &callback), 1);
  EXPECT_NE(callback.proc, nullptr);
  EXPECT_EQ(sim.GetCallback(objectModule, MAIDSIM_ANY, capEventCallback, &callback), 0);
  ASSERT_EQ(client.clearCallback(tree.source, capEventCallback), 0);
  EXPECT_EQ(sim.GetCallback(objectSource, MAIDSIM_ANY, capEventCallback, &callback), 0);
  EXPECT_EQ(sim.GetCallback(objectItem, MAIDSIM_ANY, capEventCallback, &callback), resultMissingObject);
}

}  // namespace
