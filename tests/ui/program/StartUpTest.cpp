// Start-up in the four situations: a Canon camera, a Nikon camera, both, none.
#include <QApplication>
#include <QTimer>

#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"
#include "ui/support/DialogRecorder.h"

namespace {

const TAnchors kTopRight = TAnchors() << TAnchorKind::akTop << TAnchorKind::akRight;

using StartUp = ProgramTest;

TEST_F(StartUp, WithACanonCameraSelectsCanonAndFillsItsLists) {
  attach(1, false);
  start();

  EXPECT_TRUE(Form1->Canon->Enabled.get());
  EXPECT_TRUE(Form1->Canon->IsChecked.get());
  EXPECT_FALSE(Form1->Nikon->Enabled.get());
  EXPECT_FALSE(Form1->Nikon->IsChecked.get());
  EXPECT_FALSE(Form1->Both->Visible.get());
  EXPECT_TRUE(theCamera->canonSelected);
  EXPECT_FALSE(theCamera->nikonSelected);
  EXPECT_EQ(theCamera->cameraCount, 1);
  EXPECT_EQ(Form1->Camera_Name->Text.get(), kCanonModel);
  EXPECT_THAT(debugText(), ::testing::HasSubstr("Canon:1 Nikon:0 total:1\n"));

  // The Nikon-only controls are hidden; the rest stays as designed.
  EXPECT_FALSE(Form1->ImageSize->Visible.get());
  EXPECT_FALSE(Form1->Image_Size->Visible.get());
  EXPECT_FALSE(Form1->LiveAFSub->Visible.get());
  EXPECT_TRUE(Form1->WhiteB->Visible.get());
  EXPECT_TRUE(Form1->White_Balance->Visible.get());
  EXPECT_TRUE(Form1->LiveAFMain->Visible.get());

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
  EXPECT_EQ(Form1->Image_Size->Items->Count(), 0);
  EXPECT_EQ(Form1->LiveAFSub->Items->Count(), 0);
  // Each fill sent the camera its own current value once.
  EXPECT_EQ(canonWrites(kEdsPropIsoSpeed), std::vector<EdsUInt32>{0x48});
  EXPECT_EQ(canonWrites(kEdsPropImageQuality), std::vector<EdsUInt32>{0x0013FF0F});
  EXPECT_EQ(canonWrites(kEdsPropWhiteBalance), std::vector<EdsUInt32>{0});
  EXPECT_EQ(canonWrites(kEdsPropEvfAFMode), std::vector<EdsUInt32>{2});
  EXPECT_EQ(imagesPerShot, 1);

  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 85);
  EXPECT_FALSE(Form1->Label4->Visible.get());
  EXPECT_EQ(Form1->transferprogress->Value.get(), 0);
  EXPECT_FALSE(Form1->Timer1->Enabled.get());
  EXPECT_EQ(Form1->Left.get(), 669);
  EXPECT_EQ(Form1->Top.get(), 70);
  for (TControl* button : {static_cast<TControl*>(Form1->ToBox), static_cast<TControl*>(Form1->ToFile),
                           static_cast<TControl*>(Form1->LiveView), static_cast<TControl*>(Form1->ColorButton1)}) {
    EXPECT_TRUE(button->Anchors.get() == kTopRight) << button->Name;
  }
  EXPECT_EQ(Form1->Label1->Text.get(), "");
  EXPECT_EQ(Form1->Label2->Text.get(), "");
  EXPECT_EQ(Form1->Label7->Text.get(), "");
  EXPECT_TRUE(recordedDialogs().empty());
}

TEST_F(StartUp, WithANikonCameraSelectsNikonAndShowsItsOwnLists) {
  attach(0, true);
  start();

  EXPECT_FALSE(Form1->Canon->Enabled.get());
  EXPECT_TRUE(Form1->Nikon->Enabled.get());
  EXPECT_TRUE(Form1->Nikon->IsChecked.get());
  EXPECT_FALSE(Form1->Both->Visible.get());
  EXPECT_TRUE(theCamera->nikonSelected);
  EXPECT_FALSE(theCamera->canonSelected);
  EXPECT_EQ(Form1->Camera_Name->Text.get(), kNikonModel);
  EXPECT_TRUE(Form1->ImageSize->Visible.get());
  EXPECT_TRUE(Form1->Image_Size->Visible.get());
  EXPECT_TRUE(Form1->LiveAFSub->Visible.get());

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
  EXPECT_THAT(debugText(), ::testing::HasSubstr("FACE Recog.Wide AreaNormal Area"));
  EXPECT_EQ(nikonSets(capIsoSensitivity), std::vector<std::int64_t>{1});
  EXPECT_EQ(nikonSets(capCompression), std::vector<std::int64_t>{2});
  EXPECT_EQ(nikonSets(capImageSize), std::vector<std::int64_t>{0});
  EXPECT_EQ(nikonSets(capAFArea), std::vector<std::int64_t>{2});

  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 87);
  EXPECT_FALSE(Form1->Label4->Visible.get());
}

TEST_F(StartUp, WithBothCamerasSelectsCanonAndShowsBoth) {
  attach(1, true);
  start();

  EXPECT_EQ(theCamera->cameraCount, 2);
  EXPECT_TRUE(Form1->Canon->Enabled.get());
  EXPECT_TRUE(Form1->Nikon->Enabled.get());
  EXPECT_TRUE(Form1->Canon->IsChecked.get());
  EXPECT_FALSE(Form1->Nikon->IsChecked.get());
  EXPECT_TRUE(Form1->Both->Visible.get());
  EXPECT_TRUE(Form1->Both->widget()->isVisible());
  EXPECT_TRUE(theCamera->canonSelected);
  EXPECT_FALSE(theCamera->nikonSelected);
  EXPECT_EQ(Form1->Camera_Name->Text.get(), kCanonModel);
  EXPECT_EQ(selectedText(Form1->CompLevel), "Large JPEG Fine");
  EXPECT_EQ(entries(Form1->LiveAFMain).front(), "Live");
  EXPECT_FALSE(Form1->Image_Size->Visible.get());
  // Nothing was sent to the Nikon camera's lists.
  EXPECT_TRUE(nikonSets(capIsoSensitivity).empty());
  EXPECT_THAT(debugText(), ::testing::HasSubstr("Canon:1 Nikon:1 total:2\n"));
}

TEST_F(StartUp, ACanonCameraOnMainsPowerShowsACAndAFullBar) {
  attach(1, false);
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
  const QObject guard;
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
  ASSERT_NE(Form1, nullptr);
  EXPECT_FALSE(Form1->Visible.get());
  EXPECT_EQ(theCamera->cameraCount, 0);
  // Nothing after the failure ran: no list, no label, no camera call.
  EXPECT_EQ(Form1->ISO->Items->Count(), 0);
  EXPECT_EQ(Form1->CompLevel->Items->Count(), 0);
  EXPECT_EQ(Form1->Camera_Name->Text.get(), "Camera Name");
  EXPECT_EQ(Form1->Label4->Text.get(), "Label4");
  EXPECT_TRUE(Form1->Label4->Visible.get());
  EXPECT_EQ(EdsSimPropertyWriteCount(), 0);
  EXPECT_EQ(EdsSimCommandCount(), 0);
  EXPECT_EQ(imagesPerShot, 0);
}

// A module that lists no camera source counts as no Nikon camera.
TEST_F(StartUp, AModuleWithoutACameraCountsAsNone) {
  attach(1, true);
  nikon.SetCameraPresent(0);
  start();
  EXPECT_EQ(theCamera->cameraCount, 1);
  EXPECT_FALSE(Form1->Nikon->Enabled.get());
  EXPECT_FALSE(Form1->Both->Visible.get());
}

}  // namespace
