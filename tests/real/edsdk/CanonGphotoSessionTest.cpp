// Start-up, every list and every setter of the Canon back end on a Canon EOS body.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/real/edsdk/CanonBodyFixture.h"
#include "canon/CanonState.h"
#include "shared/TransferState.h"

namespace {

using namespace ptpsim::canon;

using CanonGphotoSessionTest = CanonBodyFixture;

// Looks for the operations in the body's log by presence only; their order is not checked.
TEST_F(CanonGphotoSessionTest, StartUpOpensTheBodyInRemoteMode) {
  CanonCamera& canon = open();
  EXPECT_EQ(canon.canonPresent, 1);
  EXPECT_STREQ(canon.modelName, "Testbody C1");
  const std::vector<std::uint16_t> operations = bodyOperations();
  EXPECT_NE(std::find(operations.begin(), operations.end(), op::SetRemoteMode), operations.end());
  // The start-up's half press and release reached the shutter.
  EXPECT_NE(std::find(operations.begin(), operations.end(), op::RemoteReleaseOn), operations.end());
  EXPECT_NE(std::find(operations.begin(), operations.end(), op::RemoteReleaseOff), operations.end());
  EXPECT_EQ(savedOutputDevice, 0u);
  EXPECT_EQ(debugText().find("can't"), std::string::npos) << debugText();
}

TEST_F(CanonGphotoSessionTest, ABodyThatDoesNotAnswerIsNotListed) {
  // Has to come before open(), which looks for the camera.
  body->body().remove();
  CanonCamera& canon = open();
  EXPECT_EQ(canon.canonPresent, 0);
  EXPECT_STREQ(canon.modelName, "");
  EXPECT_NE(debugText().find("no Canon cameras...\n"), std::string::npos);
}

// Current positions count from 1 while the tables count from 0: isoCurrent 2 means row 1, "100",
// and compressionCurrent 1 means row 0, "Large JPEG Fine".
TEST_F(CanonGphotoSessionTest, ListsCarryTheBodysValuesAndPositions) {
  CanonCamera& canon = open();
  canon.loadIsoList();
  ASSERT_EQ(canon.isoCount, 16);
  EXPECT_STREQ(canon.isoTextTable[0], "Auto");
  EXPECT_STREQ(canon.isoTextTable[1], "100");
  EXPECT_STREQ(canon.isoTextTable[15], "25600");
  EXPECT_EQ(canon.isoCurrent, 2);

  canon.loadCompressionList();
  ASSERT_EQ(canon.compressionCount, 8);
  EXPECT_STREQ(canon.compressionTextTable[0], "Large JPEG Fine");
  EXPECT_STREQ(canon.compressionTextTable[6], "Large CR2 Loseless");
  EXPECT_STREQ(canon.compressionTextTable[7], "Large CR2 Loseless + Large JPEG Fine");
  EXPECT_EQ(canon.compressionCurrent, 1);

  canon.loadWhiteBalanceList();
  EXPECT_EQ(canon.whiteBalanceCount, 8);
  // The description holds the body's own codes, which need not equal the row: row 6 carries code
  // 8.
  EXPECT_EQ(canon.whiteBalanceDesc.values[6], 8);  // shade
  EXPECT_EQ(canon.whiteBalanceCurrent, 1);
  EXPECT_EQ(debugText().find("error at EdsGetPropertyDesc"), std::string::npos);
}

// A list whose description cannot be read ends up with no rows and a line in the debug text.
TEST_F(CanonGphotoSessionTest, TheLiveViewAfModeIsNotReachable) {
  CanonCamera& canon = open();
  canon.loadAFModeList();
  EXPECT_EQ(canon.afModeCount, 0);
  EXPECT_NE(debugText().find("error at EdsGetPropertyDesc\n"), std::string::npos);
}

// One setting to change: the method that loads its list, the method that picks a row counted from
// 0, and the body property with the value it should then have. The member pointers let one test
// body serve every setting.
struct SetterRow {
  const char* name;
  void (CanonCamera::*load)();
  void (CanonCamera::*set)(std::int32_t);
  std::int32_t row;
  std::uint16_t property;
  std::int64_t expected;
};

class CanonGphotoSetterTest : public CanonBodyFixture, public ::testing::WithParamInterface<SetterRow> {};

// Loads the list first because the setter is given a row of it. For Iso1600, row 11 puts 0x68 into
// the body, and the reloaded list then reports position 12.
TEST_P(CanonGphotoSetterTest, TheChosenRowReachesTheBody) {
  const SetterRow& row = GetParam();
  CanonCamera& canon = open();
  (canon.*row.load)();
  (canon.*row.set)(row.row);
  EXPECT_EQ(bodyValue(row.property), row.expected);
  // Read back through the list as the window does.
  (canon.*row.load)();
  // Any property other than ISO speed and image format is read as white balance, so a row for
  // another setting needs its own branch here.
  const std::int32_t current = row.property == prop::ISOSpeed      ? canon.isoCurrent
                               : row.property == prop::ImageFormat ? canon.compressionCurrent
                                                                   : canon.whiteBalanceCurrent;
  // The setter's row counts from 0, the current position from 1.
  EXPECT_EQ(current, row.row + 1);
}

// A row's number is its place in the list and the expected value is the body's code: Shade is row
// 6 with code 8, while Daylight happens to be 1 in both.
INSTANTIATE_TEST_SUITE_P(
    Rows, CanonGphotoSetterTest,
    ::testing::Values(SetterRow{"Iso1600", &CanonCamera::loadIsoList, &CanonCamera::setIso, 11, prop::ISOSpeed, 0x68},
                      SetterRow{"IsoAuto", &CanonCamera::loadIsoList, &CanonCamera::setIso, 0, prop::ISOSpeed, 0x00},
                      SetterRow{"Raw", &CanonCamera::loadCompressionList, &CanonCamera::setCompression, 6,
                                prop::ImageFormat, kRaw},
                      SetterRow{"RawAndJpeg", &CanonCamera::loadCompressionList, &CanonCamera::setCompression, 7,
                                prop::ImageFormat, kRawAndLargeFineJpeg},
                      SetterRow{"SmallNormal", &CanonCamera::loadCompressionList, &CanonCamera::setCompression, 5,
                                prop::ImageFormat, 0x2200},
                      SetterRow{"Shade", &CanonCamera::loadWhiteBalanceList, &CanonCamera::setWhiteBalance, 6,
                                prop::WhiteBalance, 8},
                      SetterRow{"Daylight", &CanonCamera::loadWhiteBalanceList, &CanonCamera::setWhiteBalance, 1,
                                prop::WhiteBalance, 1}),
    [](const ::testing::TestParamInfo<SetterRow>& info) { return std::string(info.param.name); });

// Each set is an exchange with the body (and libgphoto2 takes long over each): a value the body
// already has is not sent again, a new one is sent once.
TEST_F(CanonGphotoSessionTest, OnlyAChangedSettingIsSentToTheBody) {
  CanonCamera& canon = open();
  canon.loadIsoList();
  // Position 1 would be row 0, the row chosen further down as the new value; that set would then
  // change nothing and the last checks would fail.
  ASSERT_GT(canon.isoCurrent, 1);
  const std::int64_t before = bodyValue(prop::ISOSpeed);
  // Counts the property sets logged since the log was last cleared, for whichever property they
  // were.
  const auto sets = [this] {
    const std::vector<std::uint16_t> operations = bodyOperations();
    return std::count(operations.begin(), operations.end(), op::SetDevicePropValueEx);
  };
  // Drops what start-up and loading the list have logged, so the count starts at 0.
  body->body().clearOperations();
  // Chooses the current row again: position 2, for example, is row 1.
  canon.setIso(canon.isoCurrent - 1);
  EXPECT_EQ(sets(), 0);
  EXPECT_EQ(bodyValue(prop::ISOSpeed), before);
  canon.setIso(0);
  // The log was not cleared in between, so 1 is the total of both calls: none for the first, one
  // for the second.
  EXPECT_EQ(sets(), 1);
  EXPECT_EQ(bodyValue(prop::ISOSpeed), 0x00);
}

struct BatteryRow {
  std::int64_t step;
  std::int32_t level;
};

class CanonGphotoBatteryTest : public CanonBodyFixture, public ::testing::WithParamInterface<BatteryRow> {};

// The step is set before open(), so the body already has it when the back end first connects.
TEST_P(CanonGphotoBatteryTest, TheBodysStepIsAPercentage) {
  setBodyValue(prop::BatteryPower, GetParam().step);
  EXPECT_EQ(open().batteryLevel(), GetParam().level);
}

// The steps are codes, not a scale: 4 means 75 but 1 means 50, so the level cannot be computed
// from the step. Step 0 still gives 10, which keeps it apart from the 0 that a removed body
// yields.
INSTANTIATE_TEST_SUITE_P(Steps, CanonGphotoBatteryTest,
                         ::testing::Values(BatteryRow{2, 100}, BatteryRow{4, 75}, BatteryRow{1, 50}, BatteryRow{5, 25},
                                           BatteryRow{0, 10}));

}  // namespace
