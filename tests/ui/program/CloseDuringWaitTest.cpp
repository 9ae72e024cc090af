// Closing the main window while a capture, the live view loop or the movie wait runs: the
// camera outlives the wait and goes when it has returned. Capture and movie clicks during a
// capture or the movie wait are ignored.
#include <QTimer>

#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"
#include "ui/support/DialogRecorder.h"
#include "win32/Win32.h"

namespace {

class CloseDuringWait : public ProgramTest {
 protected:
  // Runs `action` as soon as the window pumps messages again.
  void soon(std::function<void()> action) { QTimer::singleShot(0, &guard, std::move(action)); }

  // Closes the main window as the user does; the camera must still be there afterwards.
  void closeWhileWaiting() {
    Camera* camera = theCamera;
    Form1->Close();
    EXPECT_EQ(theCamera, camera) << "the camera was destroyed under the wait";
    EXPECT_FALSE(Form1->Visible.get());
    closedDuringWait = true;
  }

  // The camera takes a minute to write the movie: its file does not arrive while the test runs.
  static void keepTheMovieFileBack() {
    EdsSimTiming timing{};
    ASSERT_EQ(EdsSimGetTiming(&timing), kEdsOk);
    timing.movieWriteMicros = 60'000'000;
    ASSERT_EQ(EdsSimSetTiming(&timing), kEdsOk);
  }

  QObject guard;
  bool closedDuringWait = false;
};

TEST_F(CloseDuringWait, ACaptureWhoseDownloadNeverArrivesEndsAndThenTheCameraGoes) {
  attach(1, false);
  start();
  ASSERT_EQ(EdsSimSuppressNextCaptureEvents(0), 0);
  soon([&] { closeWhileWaiting(); });
  click(Form1->ToFile);
  EXPECT_TRUE(closedDuringWait);
  EXPECT_EQ(theCamera, nullptr);
  EXPECT_TRUE(win32::quitPosted());
  EXPECT_TRUE(testsupport::filesIn().empty()) << "no file was started";
  EXPECT_TRUE(recordedDialogs().empty());
}

TEST_F(CloseDuringWait, LiveViewStopsAndTheCameraGoesWhenTheLoopHasEnded) {
  attach(1, false);
  start();
  runLiveView([&](int) {
    closeWhileWaiting();
    EXPECT_EQ(liveViewOn, 0);
    EdsUInt32 device = 0;
    EdsSimGetPropertyValue(0, kEdsPropEvfOutputDevice, &device);
    EXPECT_EQ(device & kEdsEvfOutputPC, 0u) << "live view was stopped before the camera went";
  });
  EXPECT_TRUE(closedDuringWait);
  EXPECT_EQ(theCamera, nullptr);
}

TEST_F(CloseDuringWait, TheMovieWaitEndsOnQuitAndThenTheCameraGoes) {
  attach(1, false);
  start();
  click(Form1->Movie);
  keepTheMovieFileBack();
  soon([&] { closeWhileWaiting(); });
  click(Form1->Movie);
  EXPECT_TRUE(closedDuringWait);
  EXPECT_EQ(theCamera, nullptr);
  EXPECT_EQ(Form1->Label2->Text.get(), "");
}

TEST_F(CloseDuringWait, ACloseInsideACaptureInsideLiveViewWaitsForBoth) {
  attach(1, false);
  start();
  runLiveView([&](int) {
    ASSERT_EQ(EdsSimSuppressNextCaptureEvents(0), 0);
    soon([&] { closeWhileWaiting(); });
    click(Form1->ToBox);
    EXPECT_NE(theCamera, nullptr) << "the live view loop still runs further out";
  });
  EXPECT_TRUE(closedDuringWait);
  EXPECT_EQ(theCamera, nullptr);
}

TEST_F(CloseDuringWait, CaptureAndMovieClicksDuringACaptureAreIgnored) {
  attach(1, true);
  start();
  CanonCamera::captureWaitLimitMs = 1000;
  ASSERT_EQ(EdsSimSuppressNextCaptureEvents(0), 0);
  bool clicked = false;
  soon([&] {
    click(Form1->ToBox);
    click(Form1->ToFile);
    click(Form1->Both);
    click(Form1->Movie);
    clicked = true;
  });
  click(Form1->ToBox);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(canonTakePictureCommands(), 1);
  EXPECT_EQ(nikonStarts(capCaptureNoWait), 0);
  EXPECT_EQ(movieOn, 0);
  EXPECT_EQ(Form1->Label1->Text.get(), "capture error") << "the wait gave up on the missing download";

  // Afterwards the buttons work again.
  click(Form1->ToBox);
  EXPECT_EQ(canonTakePictureCommands(), 2);
  EXPECT_EQ(Form1->Label1->Text.get(), "size:" + std::to_string(deliveredSize));
}

TEST_F(CloseDuringWait, CaptureAndMovieClicksDuringTheMovieWaitAreIgnored) {
  attach(1, false);
  start();
  click(Form1->Movie);
  keepTheMovieFileBack();
  soon([&] {
    click(Form1->Movie);
    click(Form1->ToBox);
    click(Form1->ToFile);
    EXPECT_EQ(movieOn, 0) << "no new recording started inside the wait";
    EXPECT_EQ(canonTakePictureCommands(), 0);
    closeWhileWaiting();
  });
  click(Form1->Movie);
  EXPECT_TRUE(closedDuringWait);
  EXPECT_EQ(canonWrites(kEdsPropRecord), (std::vector<EdsUInt32>{kEdsRecordStart, kEdsRecordStop}));
}

}  // namespace
