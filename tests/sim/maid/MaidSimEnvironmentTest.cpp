// The camera a person gets by hand: without Reset the module takes its camera from the
// VENDRASKO_NIKON_* environment variables, read when it is first used (so: its own process).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "support/Environment.h"

#include "tests/sim/maid/MaidClient.h"

namespace {

TEST(EnvironmentTest, TheModelTypeBatteryAndPendingPollsComeFromTheEnvironment) {
  testsupport::setEnvironment("VENDRASKO_NIKON_MODEL", "Kestrel 55 Test");
  testsupport::setEnvironment("VENDRASKO_NIKON_TYPE", "42");
  testsupport::setEnvironment("VENDRASKO_NIKON_BATTERY", "-1");
  testsupport::setEnvironment("VENDRASKO_NIKON_FAST", "1");
  testsupport::setEnvironment("VENDRASKO_NIKON_PENDING_POLLS", "0");
  maidtest::MaidClient client;
  maidtest::MaidClient::Tree tree;
  client.openSource(tree);
  std::array<char, 256> name{};
  ASSERT_EQ(client.callAndWait(&tree.source, commandGet, capName, typeTextRef, reinterpret_cast<MaidParam>(name.data())), 0);
  EXPECT_STREQ(name.data(), "Kestrel 55 Test");
  std::uint32_t type = 0;
  ASSERT_EQ(client.getUnsigned(tree.source, capCameraType, type), 0);
  EXPECT_EQ(type, 42u);
  std::int32_t battery = 0;
  ASSERT_EQ(client.callAndWait(&tree.source, commandGet, capBatteryLevel, typeIntegerRef,
                               reinterpret_cast<MaidParam>(&battery)),
            0);
  EXPECT_EQ(battery, -1);
  // No delays and no pending polls: a full-size picture is there at the first poll.
  maidtest::Completion completion;
  ASSERT_EQ(client.call(&tree.source, commandStart, capCapture, typeNone, 0, &completion), resultPending);
  client.poll(&tree.source);
  EXPECT_EQ(completion.count, 1);
  EXPECT_EQ(completion.result, 0);
  EXPECT_EQ(client.children(tree.source).size(), 1u);
  ASSERT_EQ(client.close(tree.module), 0);
}

}  // namespace
