// The settings lists: what a choice sends, what a fill selects, and the files per shot that the
// quality's text gives.
#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"

namespace {

constexpr EdsUInt32 kRawPlusLargeJpegFine = 0x00640013;
constexpr EdsUInt32 kLargeJpegNormal = 0x0012FF0F;

using SettingsLists = ProgramTest;

// The quality is set in the camera before start(), so filling the list alone must select the entry
// and count the files from its text: two names joined by a plus give 2.
TEST_F(SettingsLists, ARawPlusJpegQualityAtStartGivesTwoFilesPerShotWithoutAnyChoice) {
  attach(1, false);
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropImageQuality, kRawPlusLargeJpegFine), 0);
  start();
  EXPECT_EQ(selectedText(Form1->CompLevel), "Large CR2 Loseless + Large JPEG Fine");
  EXPECT_EQ(imagesPerShot, 2);

  pick(Form1->CompLevel, "Large JPEG Normal");
  EXPECT_EQ(imagesPerShot, 1);
  // The first write comes from the fill: selecting the camera's current value sends it back.
  // Setting the value in the simulator is not recorded as a write, as the next test's empty lists
  // show.
  EXPECT_EQ(canonWrites(kEdsPropImageQuality), (std::vector<EdsUInt32>{kRawPlusLargeJpegFine, kLargeJpegNormal}));
}

TEST_F(SettingsLists, ACurrentValueOutsideTheListSelectsNothingAndSendsNothing) {
  attach(1, false);
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropIsoSpeed, 0x83), 0);
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropImageQuality, 0x0A13FF0F), 0);
  start();
  // The list itself is still filled with all its entries; only the selection stays at -1, so no
  // change handler sends a value or sets imagesPerShot.
  EXPECT_EQ(Form1->ISO->Items->Count(), 24);
  EXPECT_EQ(Form1->ISO->ItemIndex.get(), -1);
  EXPECT_EQ(Form1->CompLevel->ItemIndex.get(), -1);
  EXPECT_TRUE(canonWrites(kEdsPropIsoSpeed).empty());
  EXPECT_TRUE(canonWrites(kEdsPropImageQuality).empty());
  EXPECT_EQ(imagesPerShot, 0) << "no quality was ever selected";
}

TEST_F(SettingsLists, ChoosingTheSelectedEntrySendsNothing) {
  attach(1, false);
  start();
  // The fill at start-up sends values too, so the records are cleared to count only what the picks
  // below send.
  EdsSimClearRecords();
  pick(Form1->ISO, "100");
  pick(Form1->White_Balance, "Auto");
  EXPECT_EQ(EdsSimPropertyWriteCount(), 0);

  // Different entries on the same two lists do send, one write each, which shows that the silence
  // above came from the unchanged selection.
  pick(Form1->ISO, "1600");
  pick(Form1->White_Balance, "Shade");
  EXPECT_EQ(canonWrites(kEdsPropIsoSpeed), std::vector<EdsUInt32>{0x68});
  EXPECT_EQ(canonWrites(kEdsPropWhiteBalance), std::vector<EdsUInt32>{8});
}

TEST_F(SettingsLists, CanonFocusModeChoicesGoToTheCanonCameraWithBothAttached) {
  attach(1, true);
  start();
  nikon.ClearRecords();
  EdsSimClearRecords();
  pick(Form1->LiveAFMain, "LiveZone");
  EXPECT_EQ(canonWrites(kEdsPropEvfAFMode), std::vector<EdsUInt32>{4});
  EXPECT_TRUE(nikonSets(capAFMode).empty());
}

// Where a Canon choice sends a property code, such as 0x68 for ISO 1600, a Nikon choice sends the
// entry's place in its list counted from 0: "Wide Area" is 1, "Normal Area" is 2.
TEST_F(SettingsLists, NikonChoicesSendTheirPositions) {
  attach(0, true);
  start();
  nikon.ClearRecords();
  pick(Form1->LiveAFSub, "Wide Area");
  pick(Form1->LiveAFSub, "Normal Area");
  EXPECT_EQ(nikonSets(capAFArea), (std::vector<std::int64_t>{1, 2}));

  pick(Form1->LiveAFMain, "MF(fix)");
  EXPECT_EQ(nikonSets(capAFMode), std::vector<std::int64_t>{2});
  pick(Form1->Image_Size, "2992x2000");
  EXPECT_EQ(nikonSets(capImageSize), std::vector<std::int64_t>{2});
  pick(Form1->White_Balance, "Cloudy");
  EXPECT_EQ(nikonSets(capWhiteBalance), std::vector<std::int64_t>{5});
  pick(Form1->ISO, "400");
  EXPECT_EQ(nikonSets(capIsoSensitivity), std::vector<std::int64_t>{7});

  pick(Form1->CompLevel, "RAW + JPEG Fine");
  EXPECT_EQ(nikonSets(capCompression), std::vector<std::int64_t>{6});
  EXPECT_EQ(imagesPerShot, 2);
}

TEST_F(SettingsLists, NikonFocusModesShowTheirTextsInTheCamerasOrder) {
  attach(0, true);
  // The texts follow the values, not the positions: 3 shows as MF(fix), 0 as AF-S and 2 as AF-F,
  // in the order the camera lists them.
  const std::uint32_t values[] = {3, 0, 2};
  ASSERT_EQ(nikon.SetAFModeValues(values, 3, 2), 0);
  start();
  EXPECT_EQ(entries(Form1->LiveAFMain), (std::vector<std::string>{"MF(fix)", "AF-S", "AF-F"}));
  EXPECT_EQ(selectedText(Form1->LiveAFMain), "AF-F");
  EXPECT_THAT(debugText(), ::testing::HasSubstr("0:3 1:0\n"));
}

TEST_F(SettingsLists, TheFocusButtonFocusesTheSelectedCamera) {
  attach(1, false);
  start();
  EdsSimClearRecords();
  click(Form1->ColorButton1);
  // One click sends the command twice, 1 to start focusing and then 0 to end it, so the order
  // matters.
  EXPECT_EQ(testsupport::canonCommandParams(kEdsCmdDoEvfAf), (std::vector<EdsInt32>{1, 0}));
}

}  // namespace
