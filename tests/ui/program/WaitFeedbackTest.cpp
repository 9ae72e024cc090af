// What the window shows around a camera's transfers: the window painting the moving transfer bar
// through a Nikon movie transfer, the recording time held at the stop click, with the user's
// input held back; a brand click ignored during a capture; the movie always in a file, Label2
// naming only a movie that arrived, the live view window's close ending live view.
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"

namespace {

using WaitFeedback = ProgramTest;

// What a control showed each time it was painted.
template <typename Shown>
class PaintLog final : public QObject {
 public:
  PaintLog(TControl* control, std::function<Shown()> shown) : shown_(std::move(shown)) {
    control->widget()->installEventFilter(this);
  }
  std::vector<Shown> painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted.push_back(shown_());
    return false;
  }

 private:
  std::function<Shown()> shown_;
};

bool midTransfer(float barValue) { return barValue > 0 && barValue < 100; }

TEST_F(WaitFeedback, ANikonMovieTransferPaintsTheMovingBarAndTheTicksAndHoldsInputBack) {
  attach(0, true);
  useSlowNikonMovieTransfer();
  start();
  click(Form1->Movie);
  nikon.ClearRecords();

  PaintLog<float> bar(Form1->transferprogress, [] { return Form1->transferprogress->Value.get(); });
  // The recording time as painted while the bar stood between its ends (the timer still runs).
  PaintLog<std::string> time(Form1->Label3, [] {
    return midTransfer(Form1->transferprogress->Value) ? Form1->Label3->Text.get() : std::string();
  });
  // Halfway, the user clicks LiveView and presses the down key in the ISO list.
  bool inputSent = false;
  bool liveViewStarted = false;
  QTimer user;
  user.setInterval(0);
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (liveViewOn != 0) {  // the click was acted on: end the live view it started
      liveViewStarted = true;
      Form1->LiveViewClick(Form1->LiveView);
    }
    const float done = Form1->transferprogress->Value;
    if (inputSent || done < 30 || done > 70) return;
    inputSent = true;
    click(Form1->LiveView);
    QTest::keyClick(Form1->ISO->widget(), Qt::Key_Down);
  });
  user.start();
  click(Form1->Movie);
  user.stop();

  EXPECT_EQ(Form1->Label2->Text.get(), "MovieData001.mov");
  EXPECT_EQ(testsupport::readFile("MovieData001.mov").size(), 1'500'000u);

  std::vector<float> moving;
  for (float value : bar.painted)
    if (midTransfer(value) && (moving.empty() || moving.back() != value)) moving.push_back(value);
  EXPECT_GE(moving.size(), 3u) << "the bar was painted at too few places of the transfer";
  EXPECT_TRUE(std::is_sorted(moving.begin(), moving.end()));
  ASSERT_FALSE(bar.painted.empty());
  EXPECT_EQ(bar.painted.back(), 100);

  std::vector<std::string> shownDuringTransfer;
  for (const std::string& text : time.painted)
    if (!text.empty()) shownDuringTransfer.push_back(text);
  EXPECT_THAT(shownDuringTransfer, ::testing::Each(Form1->Label3->Text.get()))
      << "the recording time went on counting through the transfer";

  EXPECT_TRUE(inputSent);
  EXPECT_FALSE(liveViewStarted) << "the LiveView click during the transfer was acted on";
  EXPECT_EQ(nikon.GetValue(capLiveView), 0);
  EXPECT_EQ(selectedText(Form1->ISO), "100") << "the key press during the transfer was acted on";
  EXPECT_TRUE(nikonSets(capIsoSensitivity).empty());
}

TEST_F(WaitFeedback, ABrandClickDuringACaptureIsIgnoredAndTheResultComesFromTheCameraThatTookIt) {
  attach(1, true);
  useRealWaits();
  start();
  nikon.ClearRecords();
  bool clicked = false;
  QTimer::singleShot(0, [&] {
    EXPECT_FALSE(Form1->Nikon->widget()->isEnabled()) << "the brand buttons are greyed during the wait";
    click(Form1->Nikon);
    clicked = true;
  });
  click(Form1->ToFile);

  EXPECT_TRUE(clicked);
  EXPECT_EQ(Form1->Label1->Text.get(), "") << "no capture error";
  EXPECT_EQ(Form1->Label2->Text.get(), "IMG_0001.JPG");
  EXPECT_TRUE(testsupport::fileExists("IMG_0001.JPG"));
  EXPECT_TRUE(theCamera->canonSelected);
  EXPECT_FALSE(theCamera->nikonSelected);
  EXPECT_TRUE(Form1->Canon->IsChecked.get()) << "the buttons still show the selected camera";
  EXPECT_FALSE(Form1->Nikon->IsChecked.get());
  EXPECT_EQ(Form1->Camera_Name->Text.get(), kCanonModel);
  EXPECT_EQ(nikon.SetRecordCount(), 0u) << "nothing went to the Nikon camera";

  // Afterwards the brand button works again.
  EXPECT_TRUE(Form1->Nikon->widget()->isEnabled());
  click(Form1->Nikon);
  EXPECT_TRUE(theCamera->nikonSelected);
  EXPECT_TRUE(Form1->Nikon->IsChecked.get());
}

TEST_F(WaitFeedback, ACanonMovieAfterAPictureIntoTheWindowGoesIntoAFile) {
  attach(1, false);
  start();
  click(Form1->Movie);
  click(Form1->ToBox);
  click(Form1->Movie);
  EXPECT_EQ(Form1->Label2->Text.get(), "MVI_0001.MOV");
  EXPECT_TRUE(testsupport::fileExists("MVI_0001.MOV"));
}

TEST_F(WaitFeedback, AMovieWhoseFileNeverComesKeepsLabel2) {
  attach(1, false);
  start();
  click(Form1->ToFile);
  ASSERT_NE(Form1->Label2->Text.get(), "");
  click(Form1->Movie);
  // The camera takes a minute to write the movie; the window gives up long before.
  EdsSimTiming timing{};
  ASSERT_EQ(EdsSimGetTiming(&timing), kEdsOk);
  timing.movieWriteMicros = 60'000'000;
  ASSERT_EQ(EdsSimSetTiming(&timing), kEdsOk);
  TForm1::movieWaitLimitMs = 300;
  Form1->Label2->Text = "shown before";
  click(Form1->Movie);
  TForm1::movieWaitLimitMs = 60000;
  EXPECT_EQ(Form1->Label2->Text.get(), "shown before");
  EXPECT_FALSE(testsupport::fileExists("MVI_0001.MOV"));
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
