// Start-up in its situations: a Canon camera, a Nikon camera, both, a module without a camera,
// none.
#include <QApplication>
#include <QTimer>

#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"
#include "ui/support/DialogRecorder.h"

namespace {

const TAnchors kTopRight = TAnchors() << TAnchorKind::akTop << TAnchorKind::akRight;

using StartUp = ProgramTest;

// One start-up situation: the cameras found, and what the window shows and selects for them.
struct Situation {
  // Becomes the last part of the test's name through the generator below, so it must be unique in
  // the list and made of letters and digits.
  const char* name;
  int canonCameras;
  bool nikonModule;
  // Matters only with nikonModule set: true leaves the camera that attach() provides, false takes
  // it away again before the program starts.
  bool nikonCameraPresent;
  // Counts cameras, not modules: AModuleWithoutACamera has one Canon camera and a Nikon module and
  // still expects 1.
  int cameraCount;
  bool canonEnabled;
  bool nikonEnabled;
  bool nikonChecked;  // otherwise Canon is checked
  bool bothVisible;
  const char* cameraName;
  // Ends with the newline so that "total:1" cannot match the start of a longer number such as
  // "total:12".
  const char* countLine;  // the debug line of the cameras counted
  int batteryLevel;
};

class StartUpIn : public ProgramTest, public ::testing::WithParamInterface<Situation> {};

TEST_P(StartUpIn, SelectsTheBrandAndShowsItsControls) {
  const Situation& situation = GetParam();
  attach(situation.canonCameras, situation.nikonModule);
  // Has to come before start(), where the cameras are counted; afterwards the count and the
  // selected brand would already stand.
  if (situation.nikonModule && !situation.nikonCameraPresent) nikon.SetCameraPresent(0);
  start();

  EXPECT_EQ(theCamera->cameraCount, situation.cameraCount);
  EXPECT_EQ(Form1->Canon->Enabled.get(), situation.canonEnabled);
  EXPECT_EQ(Form1->Nikon->Enabled.get(), situation.nikonEnabled);
  // One flag gives both buttons: Canon and Nikon exclude each other, and with both cameras found
  // Canon is the one checked.
  EXPECT_EQ(Form1->Canon->IsChecked.get(), !situation.nikonChecked);
  EXPECT_EQ(Form1->Nikon->IsChecked.get(), situation.nikonChecked);
  EXPECT_EQ(theCamera->canonSelected, !situation.nikonChecked);
  EXPECT_EQ(theCamera->nikonSelected, situation.nikonChecked);
  EXPECT_EQ(Form1->Both->Visible.get(), situation.bothVisible);
  // Visible is the toolkit's property, isVisible() the state of the Qt widget behind it; checking
  // both catches a property that changed without the widget following.
  EXPECT_EQ(Form1->Both->widget()->isVisible(), situation.bothVisible);
  EXPECT_EQ(Form1->Camera_Name->Text.get(), situation.cameraName);
  EXPECT_THAT(debugText(), ::testing::HasSubstr(situation.countLine));

  // The Nikon-only controls are shown for a Nikon camera only; the rest stays as designed.
  EXPECT_EQ(Form1->ImageSize->Visible.get(), situation.nikonChecked);
  EXPECT_EQ(Form1->Image_Size->Visible.get(), situation.nikonChecked);
  EXPECT_EQ(Form1->LiveAFSub->Visible.get(), situation.nikonChecked);
  EXPECT_TRUE(Form1->WhiteB->Visible.get());
  EXPECT_TRUE(Form1->White_Balance->Visible.get());
  EXPECT_TRUE(Form1->LiveAFMain->Visible.get());

  // Follows the selected camera: with both attached the bar must show the Canon camera's 85, not
  // the Nikon camera's 87.
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), situation.batteryLevel);
  // Label4 is visible by design, so the start must have hidden it; the mains power test below is a
  // case in which it stays shown.
  EXPECT_FALSE(Form1->Label4->Visible.get());
  EXPECT_TRUE(recordedDialogs().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Situations, StartUpIn,
    ::testing::Values(
        Situation{"ACanonCamera", 1, false, false, 1, true, false, false, false, testsupport::kCanonModel,
                  "Canon:1 Nikon:0 total:1\n", 85},
        Situation{"ANikonCamera", 0, true, true, 1, false, true, true, false, testsupport::kNikonModel,
                  "Canon:0 Nikon:1 total:1\n", 87},
        Situation{"BothCameras", 1, true, true, 2, true, true, false, true, testsupport::kCanonModel,
                  "Canon:1 Nikon:1 total:2\n", 85},
        // A module that lists no camera source counts as no Nikon camera.
        Situation{"AModuleWithoutACamera", 1, true, false, 1, true, false, false, false, testsupport::kCanonModel,
                  "Canon:1 Nikon:0 total:1\n", 85}),
    [](const ::testing::TestParamInfo<Situation>& info) { return info.param.name; });

TEST_F(StartUp, WithACanonCameraFillsItsListsAndSendsEachCurrentValue) {
  attach(1, false);
  start();

  EXPECT_EQ(entries(Form1->ISO).size(), 24u);
  EXPECT_EQ(entries(Form1->ISO).front(), "Auto");
  EXPECT_EQ(selectedText(Form1->ISO), "100");
  EXPECT_EQ(selectedText(Form1->CompLevel), "Large JPEG Fine");
  EXPECT_EQ(entries(Form1->White_Balance),
            (std::vector<std::string>{"Auto", "AwbWhite", "Daylight", "Shade", "Cloud", "Tangsten", "Fluorescent",
                                      "Strobe", "WhitePaper", "ColorTemp"}));
  EXPECT_EQ(selectedText(Form1->White_Balance), "Auto");
  EXPECT_EQ(entries(Form1->LiveAFMain),
            (std::vector<std::string>{"Live", "LiveFace", "LiveZone", "LiveSingleExpandCross",
                                      "LiveSingleExpandSurround", "LiveZoneLargeH", "LiveZoneLargeV"}));
  EXPECT_EQ(selectedText(Form1->LiveAFMain), "LiveFace");
  // These two belong to the Nikon-only controls, so they stay empty as well as hidden.
  EXPECT_EQ(Form1->Image_Size->Items->Count(), 0);
  EXPECT_EQ(Form1->LiveAFSub->Items->Count(), 0);
  // Each fill sent the camera its own current value once.
  EXPECT_EQ(canonWrites(kEdsPropIsoSpeed), std::vector<EdsUInt32>{0x48});
  EXPECT_EQ(canonWrites(kEdsPropImageQuality), std::vector<EdsUInt32>{0x0013FF0F});
  EXPECT_EQ(canonWrites(kEdsPropWhiteBalance), std::vector<EdsUInt32>{0});
  // The value sent is the camera's own code, not the list position: LiveFace is at position 1, but
  // 2 is sent.
  EXPECT_EQ(canonWrites(kEdsPropEvfAFMode), std::vector<EdsUInt32>{2});
  EXPECT_EQ(imagesPerShot, 1);
}

TEST_F(StartUp, TheWindowStartsAsDesigned) {
  attach(1, false);
  start();

  EXPECT_EQ(Form1->transferprogress->Value.get(), 0);
  EXPECT_FALSE(Form1->Timer1->Enabled.get());
  EXPECT_EQ(Form1->Left.get(), 669);
  EXPECT_EQ(Form1->Top.get(), 70);
  // The loop can deduce its list only when the elements share one type, so each button is cast to
  // TControl*, which has the Anchors and Name used here.
  for (TControl* button : {static_cast<TControl*>(Form1->ToBox), static_cast<TControl*>(Form1->ToFile),
                           static_cast<TControl*>(Form1->LiveView), static_cast<TControl*>(Form1->ColorButton1)}) {
    EXPECT_TRUE(button->Anchors.get() == kTopRight) << button->Name;
  }
  EXPECT_EQ(Form1->Label1->Text.get(), "");
  EXPECT_EQ(Form1->Label2->Text.get(), "");
  EXPECT_EQ(Form1->Label7->Text.get(), "");
}

TEST_F(StartUp, WithANikonCameraFillsItsOwnLists) {
  attach(0, true);
  start();

  EXPECT_EQ(entries(Form1->ISO).size(), 21u);
  EXPECT_EQ(selectedText(Form1->ISO), "100");
  EXPECT_EQ(selectedText(Form1->CompLevel), "JPEG Fine");
  EXPECT_EQ(entries(Form1->Image_Size), (std::vector<std::string>{"6000x4000", "4496x3000", "2992x2000"}));
  EXPECT_EQ(selectedText(Form1->Image_Size), "6000x4000");
  EXPECT_EQ(entries(Form1->White_Balance).size(), 9u);
  EXPECT_EQ(selectedText(Form1->White_Balance), "Auto");
  EXPECT_EQ(entries(Form1->LiveAFMain), (std::vector<std::string>{"AF-S", "AF-F", "MF(fix)"}));
  EXPECT_EQ(selectedText(Form1->LiveAFMain), "AF-S");
  EXPECT_EQ(entries(Form1->LiveAFSub), (std::vector<std::string>{"FACE Recog.", "Wide Area", "Normal Area"}));
  EXPECT_EQ(selectedText(Form1->LiveAFSub), "Normal Area");
  // The debug text joins the entries without a separator, in the order they have in the list.
  EXPECT_THAT(debugText(), ::testing::HasSubstr("FACE Recog.Wide AreaNormal Area"));
  EXPECT_EQ(nikonSets(capIsoSensitivity), std::vector<std::int64_t>{1});
  EXPECT_EQ(nikonSets(capCompression), std::vector<std::int64_t>{2});
  // Image size and AF area match zero-based list positions: "6000x4000" comes first and gives 0,
  // "Normal Area" comes third and gives 2.
  EXPECT_EQ(nikonSets(capImageSize), std::vector<std::int64_t>{0});
  EXPECT_EQ(nikonSets(capAFArea), std::vector<std::int64_t>{2});
}

TEST_F(StartUp, WithBothCamerasFillsOnlyTheCanonLists) {
  attach(1, true);
  start();

  EXPECT_EQ(selectedText(Form1->CompLevel), "Large JPEG Fine");
  EXPECT_EQ(entries(Form1->LiveAFMain).front(), "Live");
  // Nothing was sent to the Nikon camera's lists.
  EXPECT_TRUE(nikonSets(capIsoSensitivity).empty());
}

TEST_F(StartUp, ACanonCameraOnMainsPowerShowsACAndAFullBar) {
  attach(1, false);
  // Set before start() so that the window finds it there; the assert ends the test if the
  // simulator refuses the value, as the checks below would then judge an ordinary battery.
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropBatteryLevel, kEdsBatteryOnMains), 0);
  start();
  EXPECT_EQ(Form1->Label4->Text.get(), "AC");
  EXPECT_TRUE(Form1->Label4->Visible.get());
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 100);
}

// The program ends without showing its window or using a camera: the entry's loop never runs.
TEST_F(StartUp, WithoutACameraReportsTheLookupFailureAndEnds) {
  attach(0, false);
  bool loopRan = false;
  // Context object for the timer: declared after loopRan, it is destroyed first, and a timer still
  // waiting is then dropped before its lambda could write to a variable that is gone.
  const QObject guard;
  // A probe for the event loop: it would fire once the loop runs, set the flag and call exit(), so
  // a Run() that does enter its loop returns and fails the test instead of hanging.
  QTimer::singleShot(0, &guard, [&loopRan] {
    loopRan = true;
    QCoreApplication::exit();
  });
  Application->CreateForm(&Form1);
  Application->CreateForm(&Form2);
  Application->Run();

  EXPECT_FALSE(loopRan);
  EXPECT_TRUE(Application->Terminated());
  ASSERT_EQ(recordedDialogs().size(), 1u);
  EXPECT_EQ(recordedDialogs()[0].kind, fmx::DialogKind::Message);
  EXPECT_EQ(recordedDialogs()[0].text, "Camera lookup failure");
  // The form exists although the start failed, and the checks below dereference it; a fatal assert
  // ends the test rather than letting it crash.
  ASSERT_NE(Form1, nullptr);
  EXPECT_FALSE(Form1->Visible.get());
  EXPECT_EQ(theCamera->cameraCount, 0);
  // Nothing after the failure ran: no list, no label, no camera call.
  EXPECT_EQ(Form1->ISO->Items->Count(), 0);
  EXPECT_EQ(Form1->CompLevel->Items->Count(), 0);
  // Still the design texts: after a start with a camera, Camera_Name holds the model and Label4 is
  // hidden or reads "AC".
  EXPECT_EQ(Form1->Camera_Name->Text.get(), "Camera Name");
  EXPECT_EQ(Form1->Label4->Text.get(), "Label4");
  EXPECT_TRUE(Form1->Label4->Visible.get());
  EXPECT_EQ(EdsSimPropertyWriteCount(), 0);
  EXPECT_EQ(EdsSimCommandCount(), 0);
  EXPECT_EQ(imagesPerShot, 0);
}

}  // namespace
