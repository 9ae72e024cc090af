// The Canon property lists, their setters by row and the battery level.
#include <string>
#include <vector>

#include "backend/canon/CanonFixture.h"
#include "canon/CanonState.h"
#include "shared/TransferState.h"

namespace {

// A test first describes the values the simulated camera offers and picks the current one, then
// calls a load method and checks the rows, the count and the current position. Since the camera is
// already open by then, the described values reach a list through the load the test makes itself.
class CanonListsTest : public CanonFixture {
 protected:
  void SetUp() override {
    CanonFixture::SetUp();
    open();
    clearRecords();
  }

  // The order of the values is the order of the rows, which the setters later use as their index.
  static void describe(EdsPropertyID id, const std::vector<EdsInt32>& values) {
    ASSERT_EQ(EdsSimSetPropertyDesc(0, id, values.data(), static_cast<int>(values.size())), kEdsOk);
  }
  // The value need not be among the described ones, and some tests rely on that to get position
  // zero.
  static void makeCurrent(EdsPropertyID id, EdsUInt32 value) { ASSERT_EQ(EdsSimSetPropertyValue(0, id, value), kEdsOk); }
};

TEST_F(CanonListsTest, IsoRowsAreCopiedTexts) {
  describe(kEdsPropIsoSpeed, {0x00, 0x48, 0x83});
  makeCurrent(kEdsPropIsoSpeed, 0x48);
  camera->loadIsoList();
  ASSERT_EQ(camera->isoCount, 3);
  EXPECT_STREQ(camera->isoTexts()[0], "Auto");
  EXPECT_STREQ(camera->isoTexts()[1], "100");
  // 0x83 is offered by the camera but has no text of its own, so its row stays in the list as
  // "N/A".
  EXPECT_STREQ(camera->isoTexts()[2], "N/A");
  // 0x48 is at index 1, which makes its one-based position 2.
  EXPECT_EQ(camera->isoCurrent, 2);
  EXPECT_EQ(debugText(), "") << "ISO texts are not logged";
}

TEST_F(CanonListsTest, QualityRowsAreFormattedAndLogged) {
  describe(kEdsPropImageQuality, {0x0013FF0F, 0x00640013});
  makeCurrent(kEdsPropImageQuality, 0x00640013);
  camera->loadCompressionList();
  ASSERT_EQ(camera->compressionCount, 2);
  EXPECT_STREQ(camera->compressionTexts()[0], "Large JPEG Fine");
  EXPECT_STREQ(camera->compressionTexts()[1], "Large CR2 Loseless + Large JPEG Fine");
  EXPECT_EQ(camera->compressionCurrent, 2);
  // Each row is logged as index and hexadecimal value with no line break between rows, so "0 :
  // 13ff0f" runs straight into "1 : 640013".
  EXPECT_EQ(debugText(), "0 : 13ff0f1 : 640013");
}

TEST_F(CanonListsTest, WhiteBalanceRowsPointAtTheTable) {
  describe(kEdsPropWhiteBalance, {0, 7, 23, 40});
  makeCurrent(kEdsPropWhiteBalance, 0);
  camera->loadWhiteBalanceList();
  ASSERT_EQ(camera->whiteBalanceCount, 4);
  EXPECT_STREQ(canonWhiteBalanceTexts[0], "Auto");
  EXPECT_STREQ(canonWhiteBalanceTexts[1], "");
  EXPECT_STREQ(canonWhiteBalanceTexts[2], "AwbWhite");
  EXPECT_STREQ(canonWhiteBalanceTexts[3], "N/A");
  // The value 0 in the first row gives position 1, which keeps it apart from position 0 for a
  // value that is not listed.
  EXPECT_EQ(camera->whiteBalanceCurrent, 1);
}

TEST_F(CanonListsTest, AFModeRowsPointAtTheTable) {
  describe(kEdsPropEvfAFMode, {2, 10, 12});
  makeCurrent(kEdsPropEvfAFMode, 10);
  camera->loadAFModeList();
  ASSERT_EQ(camera->afModeCount, 3);
  EXPECT_STREQ(canonAFModeTexts[0], "LiveFace");
  EXPECT_STREQ(canonAFModeTexts[1], "Spot");
  EXPECT_STREQ(canonAFModeTexts[2], "N/A");
  EXPECT_EQ(camera->afModeCurrent, 2);
}

// One list, reached through its load and set operations and its fields.
struct ListCase {
  const char* name;
  EdsPropertyID id;
  // Pointers to members let one test body run against all four lists. A row must pair the load,
  // set, count and current members of the same list.
  void (CanonCamera::*load)();
  void (CanonCamera::*set)(std::int32_t);
  std::int32_t CanonCamera::*count;
  std::int32_t CanonCamera::*current;
  // The count stops here even when the camera offers more values.
  int rows;                    // what the list holds
  const char* descriptorError; // written when the descriptor cannot be read
};

const ListCase kLists[] = {
    {"Iso", kEdsPropIsoSpeed, &CanonCamera::loadIsoList, &CanonCamera::setIso, &CanonCamera::isoCount,
     &CanonCamera::isoCurrent, 50, "error at EdsGetPropertyDesc\n"},
    {"Quality", kEdsPropImageQuality, &CanonCamera::loadCompressionList, &CanonCamera::setCompression,
     &CanonCamera::compressionCount, &CanonCamera::compressionCurrent, 50, "error at EdsGetPropertyDesc ImageQuality\n"},
    {"WhiteBalance", kEdsPropWhiteBalance, &CanonCamera::loadWhiteBalanceList, &CanonCamera::setWhiteBalance,
     &CanonCamera::whiteBalanceCount, &CanonCamera::whiteBalanceCurrent, 24, "error at EdsGetPropertyDesc WhiteBalance\n"},
    {"AFMode", kEdsPropEvfAFMode, &CanonCamera::loadAFModeList, &CanonCamera::setAFMode, &CanonCamera::afModeCount,
     &CanonCamera::afModeCurrent, 11, "error at EdsGetPropertyDesc\n"},
};

class CanonListTest : public CanonListsTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  // The parentheses around the member access are required, because a call binds tighter than the
  // .* operator.
  void load() { (*camera.*GetParam().load)(); }
  void set(std::int32_t row) { (*camera.*GetParam().set)(row); }
  std::int32_t count() { return (*camera).*GetParam().count; }
  std::int32_t current() { return (*camera).*GetParam().current; }
};

TEST_P(CanonListTest, CurrentValueNotListedGivesPositionZero) {
  describe(GetParam().id, {1, 2, 3});
  makeCurrent(GetParam().id, 4);
  load();
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(current(), 0);
}

TEST_P(CanonListTest, CurrentPositionIsOneBased) {
  describe(GetParam().id, {1, 2, 3});
  makeCurrent(GetParam().id, 1);
  load();
  EXPECT_EQ(current(), 1);
}

TEST_P(CanonListTest, CountIsClampedToTheList) {
  // 128 values exceed the longest list, which holds 50 rows. Each value equals its index, so it is
  // easy to see which ones fall outside.
  std::vector<EdsInt32> values(128);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<EdsInt32>(i);
  describe(GetParam().id, values);
  // The value 100 is offered at index 100 but lies past the last row kept. A search through the
  // whole descriptor would give 101 where 0 is expected.
  makeCurrent(GetParam().id, 100);  // beyond every list's rows
  load();
  EXPECT_EQ(count(), GetParam().rows);
  EXPECT_EQ(current(), 0);
}

TEST_P(CanonListTest, SetterWritesTheValueOfTheRow) {
  describe(GetParam().id, {5, 1, 8});
  load();
  set(2);
  set(0);
  // Setters take a zero-based row, unlike the one-based current position. Row 2 holds 8 and row 0
  // holds 5, and the writes appear in the order of the calls.
  EXPECT_EQ(canonWrites(GetParam().id), (std::vector<EdsUInt32>{8, 5}));
}

// Three values give the valid rows 0 to 2, so -1 and 3 lie just outside at either end, and 1000 is
// beyond the capacity of every list.
TEST_P(CanonListTest, SetterOutsideTheRowsWritesNothing) {
  describe(GetParam().id, {5, 1, 8});
  load();
  set(-1);
  set(3);
  set(1000);
  EXPECT_TRUE(canonWrites(GetParam().id).empty());
}

TEST_P(CanonListTest, UnreadableDescriptorIsReportedAndTheLastOneKept) {
  describe(GetParam().id, {5, 1, 8});
  makeCurrent(GetParam().id, 8);
  load();
  // This new descriptor must not get through. If it did, the count would be 1 and row 1 would no
  // longer exist for the setter below.
  describe(GetParam().id, {9});
  EdsSimFailCallFor("EdsGetPropertyDesc", GetParam().id, kEdsErrDeviceBusy, 1);
  // Drops the text of the first load, so the message found below comes from the second one. The
  // prepared failure has to survive this call.
  clearRecords();
  load();
  EXPECT_EQ(debugText().find(GetParam().descriptorError) != std::string::npos, true) << debugText();
  EXPECT_EQ(count(), 3);
  // The value 8 is still third in the kept list, and row 1 below still writes its 1.
  EXPECT_EQ(current(), 3);
  set(1);
  EXPECT_EQ(canonWrites(GetParam().id), std::vector<EdsUInt32>{1});
}

INSTANTIATE_TEST_SUITE_P(Lists, CanonListTest, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST_F(CanonListsTest, BatteryLevelIsReturnedAsRead) {
  makeCurrent(kEdsPropBatteryLevel, 73);
  EXPECT_EQ(camera->batteryLevel(), 73);
  makeCurrent(kEdsPropBatteryLevel, kEdsBatteryOnMains);
  // The mains marker is passed in as an unsigned value and comes back as -1, so a negative level
  // is not a charge figure.
  EXPECT_EQ(camera->batteryLevel(), -1);
}

TEST_F(CanonListsTest, UnreadableBatteryLevelGivesZero) {
  // A level other than zero is set first, so that the 0 below can only come from the failed read.
  makeCurrent(kEdsPropBatteryLevel, 73);
  EdsSimFailCallFor("EdsGetPropertyData", kEdsPropBatteryLevel, kEdsErrDeviceBusy, 1);
  EXPECT_EQ(camera->batteryLevel(), 0);
}

}  // namespace
