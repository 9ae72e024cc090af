// What the user does while the window waits for a camera: a window manager's close in a transfer
// step is carried out once the step is over, never lost; clicks the wait ignores are dropped
// wherever in the wait they come, also when they are handled only after it; a live view click is
// ignored during a capture or the movie wait; a second live view click made while the camera
// starts or sleeps between frames ends live view.
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"
#include "win32/Win32.h"

namespace {

class WaitInput : public ProgramTest {
 protected:
  // Where a click on the control lands (a radio button takes it on its indicator).
  static QPoint clickPoint(TControl* control) {
    QWidget* widget = control->widget();
    return dynamic_cast<TRadioButton*>(control) != nullptr ? QPoint(6, widget->height() / 2) : widget->rect().center();
  }

  // A click the window system has queued but the program has not handled yet.
  static void queueClick(TControl* control) {
    QWidget* widget = control->widget();
    const QPointF at = clickPoint(control);
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
  }

  // Lets the window handle whatever is still queued.
  static void runQueued() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      win32::dispatchPending();
    }
  }

  // Live view is off as its button leaves it, on the Canon camera too.
  static void expectLiveViewOff() {
    EXPECT_EQ(liveViewOn, 0);
    EXPECT_FALSE(Form2->Visible.get());
    EXPECT_EQ(Form1->LiveView->Color.get(), claChartreuse);
    EdsUInt32 device = 0;
    EdsSimGetPropertyValue(0, kEdsPropEvfOutputDevice, &device);
    EXPECT_EQ(device & kEdsEvfOutputPC, 0u) << "the camera's live view is still on";
  }

  QObject guard;
};

bool midTransfer(float barValue) { return barValue > 0 && barValue < 100; }

TEST_F(WaitInput, AWindowManagersCloseDuringATransferStepIsCarriedOutAfterIt) {
  attach(1, false);
  useRealWaits();
  start();
  bool closeSent = false;
  bool shownRightAfter = false;
  QTimer windowManager;
  windowManager.setInterval(0);
  QObject::connect(&windowManager, &QTimer::timeout, [&] {
    if (closeSent || !midTransfer(Form1->transferprogress->Value)) return;
    closeSent = true;
    Form1->widget()->windowHandle()->close();  // as the window manager's close box does
    shownRightAfter = Form1->Visible.get();
  });
  windowManager.start();
  click(Form1->ToBox);
  windowManager.stop();
  ASSERT_TRUE(closeSent) << "the transfer never let the window run";
  EXPECT_TRUE(shownRightAfter) << "the window closed inside the transfer step";
  EXPECT_TRUE(QTest::qWaitFor([] { return theCamera == nullptr; }, 5000)) << "the close was lost";
  EXPECT_FALSE(Form1->Visible.get());
  EXPECT_TRUE(win32::quitPosted());
}

TEST_F(WaitInput, TwoClosesInOneTransferCloseOnce) {
  attach(1, false);
  useRealWaits();
  start();
  int closes = 0;
  Form1->OnClose = [&, close = Form1->OnClose](TObject* sender, TCloseAction& action) {
    ++closes;
    close(sender, action);
  };
  int sent = 0;
  QTimer windowManager;
  windowManager.setInterval(0);
  QObject::connect(&windowManager, &QTimer::timeout, [&] {
    if (sent == 2 || !midTransfer(Form1->transferprogress->Value)) return;
    ++sent;
    Form1->widget()->windowHandle()->close();
  });
  windowManager.start();
  click(Form1->ToBox);
  windowManager.stop();
  ASSERT_EQ(sent, 2);
  EXPECT_TRUE(QTest::qWaitFor([] { return theCamera == nullptr; }, 5000));
  runQueued();
  EXPECT_EQ(closes, 1);
}

// The clicks come while the window finishes the capture and are handled only after the wait: the
// debug line it writes last, after the camera is done, is where they are queued.
TEST_F(WaitInput, ClicksQueuedDuringACaptureAreDroppedWhenItEnds) {
  attach(1, true);
  start();
  nikon.ClearRecords();
  bool queued = false;
  win32::setDebugSink([&](const char* text) {
    if (queued || std::string(text).find("filename in fname is") == std::string::npos) return;
    queued = true;
    queueClick(Form1->Nikon);
    queueClick(Form1->Movie);
    queueClick(Form1->ToBox);
  });
  click(Form1->ToFile);
  runQueued();
  win32::setDebugSink([](const char*) {});
  ASSERT_TRUE(queued);
  EXPECT_EQ(Form1->Label2->Text.get(), "IMG_0001.JPG");
  EXPECT_TRUE(theCamera->canonSelected) << "the brand click was carried out after the capture";
  EXPECT_TRUE(Form1->Canon->IsChecked.get());
  EXPECT_EQ(movieOn, 0) << "the movie click was carried out after the capture";
  EXPECT_EQ(canonTakePictureCommands(), 1) << "the capture click was carried out after the capture";
  EXPECT_EQ(nikon.SetRecordCount(), 0u);

  // Clicks after the wait work.
  click(Form1->Nikon);
  EXPECT_TRUE(theCamera->nikonSelected);
}

TEST_F(WaitInput, AButtonPressedDuringACaptureAndReleasedAfterItDoesNotClick) {
  attach(1, false);
  start();
  bool pressed = false;
  QTimer::singleShot(0, &guard, [&] {
    QTest::mousePress(Form1->ToBox->widget(), Qt::LeftButton, Qt::NoModifier, clickPoint(Form1->ToBox));
    pressed = true;
  });
  click(Form1->ToFile);
  ASSERT_TRUE(pressed);
  QTest::mouseRelease(Form1->ToBox->widget(), Qt::LeftButton, Qt::NoModifier, clickPoint(Form1->ToBox));
  runQueued();
  EXPECT_EQ(canonTakePictureCommands(), 1);
  EXPECT_EQ(Form1->Label1->Text.get(), "") << "no picture was taken into the window";
}

enum class Wait { capture, movieFile };

class LiveViewClickDuring : public WaitInput, public ::testing::WithParamInterface<Wait> {};

TEST_P(LiveViewClickDuring, TheWaitIsIgnored) {
  attach(1, false);
  start();
  if (GetParam() == Wait::movieFile) click(Form1->Movie);
  bool clicked = false;
  bool liveViewRanInside = false;
  QTimer::singleShot(0, &guard, [&] {
    // A loop started here would run until a second click: one is given so that the test ends.
    QTimer::singleShot(200, &guard, [&] {
      if (liveViewOn == 0) return;
      liveViewRanInside = true;
      Form1->LiveViewClick(Form1->LiveView);
    });
    click(Form1->LiveView);
    clicked = true;
  });
  click(GetParam() == Wait::capture ? static_cast<TControl*>(Form1->ToBox) : Form1->Movie);
  ASSERT_TRUE(clicked);
  EXPECT_FALSE(liveViewRanInside) << "live view ran inside the wait";
  expectLiveViewOff();
  if (GetParam() == Wait::capture) {
    EXPECT_EQ(Form1->Label1->Text.get(), "size:" + std::to_string(deliveredSize));
  } else {
    EXPECT_EQ(Form1->Label2->Text.get(), "MVI_0001.MOV");
  }
}

INSTANTIATE_TEST_SUITE_P(WaitInput, LiveViewClickDuring, ::testing::Values(Wait::capture, Wait::movieFile),
                         [](const ::testing::TestParamInfo<Wait>& info) {
                           return info.param == Wait::capture ? "ACapture" : "TheMovieFileWait";
                         });

// The second click of a double click comes while the camera starts its live view and the first
// frames are not ready (the window sleeps between tries): it ends live view, as a later one does.
TEST_F(WaitInput, ADoubleClickOnLiveViewEndsIt) {
  attach(1, false);
  useRealWaits();
  ASSERT_EQ(EdsSimSetFramesNotReady(0, 3), 0);
  start();
  bool secondClicked = false;
  bool endedByTheTest = false;
  QTimer::singleShot(200, &guard, [&] {
    click(Form1->LiveView);
    secondClicked = true;
  });
  QTimer::singleShot(3000, &guard, [&] {
    if (liveViewOn == 0) return;
    endedByTheTest = true;
    Form1->LiveViewClick(Form1->LiveView);
  });
  click(Form1->LiveView);
  ASSERT_TRUE(secondClicked);
  EXPECT_FALSE(endedByTheTest) << "the second click was lost: live view ran on";
  expectLiveViewOff();
}

}  // namespace
