// What the window shows around a camera's transfers: the movie always in a file, Label2 naming
// only a movie that arrived, the live view window's close ending live view.
#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"

namespace {

using WaitFeedback = ProgramTest;

TEST_F(WaitFeedback, ACanonMovieAfterAPictureIntoTheWindowGoesIntoAFile) {
  attach(1, false);
  start();
  click(Form1->Movie);
  click(Form1->ToBox);
  click(Form1->Movie);
  EXPECT_EQ(Form1->Label2->Text.get(), "MVI_0001.MOV");
  EXPECT_TRUE(testsupport::fileExists("MVI_0001.MOV"));
}

TEST_F(WaitFeedback, AMovieStopOnTheOtherCameraKeepsLabel2) {
  attach(1, true);
  start();
  click(Form1->ToFile);
  const std::string picture = Form1->Label2->Text.get();
  ASSERT_NE(picture, "");
  click(Form1->Movie);  // the Canon camera records
  click(Form1->Nikon);
  Form1->Label2->Text = "shown before";
  click(Form1->Movie);  // the Nikon camera has no movie to bring
  EXPECT_EQ(Form1->Label2->Text.get(), "shown before");
}

TEST_F(WaitFeedback, ClosingTheLiveViewWindowStopsLiveView) {
  attach(1, false);
  start();
  runLiveView([](int pass) {
    if (pass == 1) Form2->Close();
  });
  EXPECT_EQ(liveViewOn, 0);
  EXPECT_EQ(Form1->LiveView->Color.get(), claChartreuse);
  EdsUInt32 device = 0;
  EdsSimGetPropertyValue(0, kEdsPropEvfOutputDevice, &device);
  EXPECT_EQ(device & kEdsEvfOutputPC, 0u);
}

}  // namespace
