// The brand buttons: switching refills every list and shows or hides the Nikon-only controls;
// the selected brand's button does nothing; a switch stops a running live view first.
#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"

namespace {

// Clicks the brand buttons with a Canon and a Nikon camera attached, and checks the window's
// lists, the selection flags in theCamera and what each simulated camera was told to set. Both
// cameras are attached before the program starts, and Canon is the brand selected at first. Each
// simulator keeps its own record of writes, which the tests clear so that a later count covers
// only the clicks in question.
class CameraSelection : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    attach(1, true);
    start();
  }

  void expectNikonControlsShown(bool shown) {
    // The casts give the list one element type, as the controls are of different classes.
    for (TControl* control : {static_cast<TControl*>(Form1->ImageSize), static_cast<TControl*>(Form1->Image_Size),
                              static_cast<TControl*>(Form1->LiveAFSub)}) {
      EXPECT_EQ(control->Visible.get(), shown) << control->Name;
      // The property alone could be right while the Qt widget is not, so both are compared.
      EXPECT_EQ(control->widget()->isVisible(), shown) << control->Name;
    }
  }
};

TEST_F(CameraSelection, SwitchingBrandsRefillsEveryListAndShowsTheNikonControls) {
  // Drops what was written at start-up; the count of zero after the switch then speaks for the
  // switch alone.
  EdsSimClearRecords();
  click(Form1->Nikon);
  EXPECT_TRUE(Form1->Nikon->IsChecked.get());
  EXPECT_FALSE(Form1->Canon->IsChecked.get());
  EXPECT_TRUE(theCamera->nikonSelected);
  EXPECT_FALSE(theCamera->canonSelected);
  EXPECT_EQ(Form1->Camera_Name->Text.get(), kNikonModel);
  expectNikonControlsShown(true);
  EXPECT_EQ(entries(Form1->ISO).front(), "Lo 1");
  EXPECT_EQ(selectedText(Form1->CompLevel), "JPEG Fine");
  EXPECT_EQ(entries(Form1->Image_Size).size(), 3u);
  EXPECT_EQ(entries(Form1->White_Balance).size(), 9u);
  EXPECT_EQ(entries(Form1->LiveAFMain), (std::vector<std::string>{"AF-S", "AF-F", "MF(fix)"}));
  EXPECT_EQ(entries(Form1->LiveAFSub).size(), 3u);
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 87);
  // Comparing the whole vector checks the number of writes as well as the value: the switch sends
  // the sensitivity exactly once.
  EXPECT_EQ(nikonSets(capIsoSensitivity), std::vector<std::int64_t>{1});
  EXPECT_EQ(EdsSimPropertyWriteCount(), 0) << "nothing goes to the Canon camera";

  // The switch to Nikon has just written to that camera, which would spoil the zero expected after
  // switching back.
  nikon.ClearRecords();
  click(Form1->Canon);
  EXPECT_TRUE(Form1->Canon->IsChecked.get());
  EXPECT_FALSE(Form1->Nikon->IsChecked.get());
  EXPECT_TRUE(theCamera->canonSelected);
  EXPECT_FALSE(theCamera->nikonSelected);
  EXPECT_EQ(Form1->Camera_Name->Text.get(), kCanonModel);
  expectNikonControlsShown(false);
  EXPECT_EQ(entries(Form1->ISO).front(), "Auto");
  EXPECT_EQ(selectedText(Form1->CompLevel), "Large JPEG Fine");
  EXPECT_EQ(entries(Form1->White_Balance).size(), 10u);
  EXPECT_EQ(entries(Form1->LiveAFMain).front(), "Live");
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 85);
  // The Canon record has not been cleared since before the first switch and was empty after it, so
  // this one write comes from the switch back.
  EXPECT_EQ(canonWrites(kEdsPropIsoSpeed), std::vector<EdsUInt32>{0x48});
  EXPECT_EQ(nikon.SetRecordCount(), 0u) << "nothing goes to the Nikon camera";
}

TEST_F(CameraSelection, ClickingTheSelectedBrandChangesNothing) {
  EdsSimClearRecords();
  nikon.ClearRecords();
  // Serves as a marker: a click that refilled the lists could lose this choice.
  pick(Form1->ISO, "400");
  // The pick itself may write to the camera, so its record goes before the click under test.
  EdsSimClearRecords();
  click(Form1->Canon);
  EXPECT_TRUE(Form1->Canon->IsChecked.get());
  EXPECT_EQ(selectedText(Form1->ISO), "400");
  EXPECT_EQ(EdsSimPropertyWriteCount(), 0);
  EXPECT_EQ(nikon.SetRecordCount(), 0u);

  click(Form1->Nikon);
  // The same check with the brands swapped: choose an entry, clear the record, click the brand
  // already selected.
  pick(Form1->CompLevel, "RAW");
  nikon.ClearRecords();
  click(Form1->Nikon);
  EXPECT_EQ(selectedText(Form1->CompLevel), "RAW");
  EXPECT_EQ(nikon.SetRecordCount(), 0u);
}

// Mains power shows a full bar beside "AC" after a switch as at start-up: an empty one would
// read as a dead battery.
TEST_F(CameraSelection, ACanonCameraOnMainsPowerShowsAFullBarAndACAfterASwitch) {
  // Set while the program is already running, so the level can only show up through a new reading,
  // here the one made on switching back to Canon.
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropBatteryLevel, kEdsBatteryOnMains), 0);
  click(Form1->Nikon);
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 87);
  EXPECT_FALSE(Form1->Label4->Visible.get()) << "\"AC\" beside the Nikon camera's battery";
  click(Form1->Canon);
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 100);
  EXPECT_TRUE(Form1->Label4->Visible.get()) << "\"AC\" follows the selected camera";
  EXPECT_EQ(Form1->Label4->Text.get(), "AC");
}

TEST_F(CameraSelection, SwitchingDuringLiveViewStopsItOnTheOldCameraFirst) {
  const int passes = runLiveView([&](int pass) {
    if (pass == 1) {
      EXPECT_TRUE(Form2->Visible.get());
      EdsUInt32 device = 0;
      EdsSimGetPropertyValue(0, kEdsPropEvfOutputDevice, &device);
      // The output device is a set of bits, so only the PC bit is tested, whatever else is set.
      EXPECT_EQ(device & kEdsEvfOutputPC, kEdsEvfOutputPC);
      click(Form1->Nikon);
      // Checked inside the pass, straight after the click: live view must have been stopped by the
      // click itself, not later when the loop ends.
      EXPECT_EQ(liveViewOn, 0);
      EdsSimGetPropertyValue(0, kEdsPropEvfOutputDevice, &device);
      EXPECT_EQ(device & kEdsEvfOutputPC, 0u) << "the Canon camera's live view was stopped";
      EXPECT_TRUE(nikonSets(capLiveView).empty()) << "the Nikon camera's live view was never touched";
    }
  });
  // The switch came in pass 1 and no second pass followed, so the loop noticed the stop at once.
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(liveViewOn, 0);
  EXPECT_FALSE(Form2->Visible.get());
  EXPECT_EQ(Form1->LiveView->Color.get(), claChartreuse);
  EXPECT_TRUE(theCamera->nikonSelected);
  EXPECT_EQ(Form1->Camera_Name->Text.get(), kNikonModel);
}

}  // namespace
