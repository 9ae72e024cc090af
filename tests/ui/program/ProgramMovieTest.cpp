// The movie button and the recording time: the face black while recording and red after, the
// elapsed time in Label3, the movie file's name in Label2.
#include <QTest>
#include <QTimer>

#include "fmx/TimeSpan.h"
#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"

namespace {

class Movie : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    fmx::setTimeStampSource([this] { return now; });
  }

  static TAlphaColor face() {
    auto* background = dynamic_cast<TRectangle*>(Form1->Movie->FindStyleResource("background"));
    return background != nullptr ? background->Fill->Color.get() : 0;
  }

  // Ticks of 100 ns, as the stopwatch reads them.
  std::int64_t now = 1'000'000'000;
};

TEST_F(Movie, NikonRecordingTicksAndEndsWithItsFile) {
  attach(0, true);
  start();
  ASSERT_EQ(face(), claFirebrick);
  click(Form1->Movie);
  EXPECT_EQ(movieOn, 1);
  EXPECT_EQ(face(), claBlack);
  EXPECT_TRUE(Form1->Timer1->Enabled.get());
  EXPECT_EQ(Form1->Timer1->Interval.get(), 250u);
  EXPECT_EQ(nikon.GetValue(capMovieRecord), 1);

  // The timer shows the stopwatch's time as it runs.
  nikon.AdvanceClock(2'000'000);
  now += 23'000'000;
  EXPECT_TRUE(QTest::qWaitFor([] { return Form1->Label3->Text.get() == "00:00:02.3"; }, 5000))
      << Form1->Label3->Text.get();

  click(Form1->Movie);
  EXPECT_EQ(movieOn, 0);
  EXPECT_EQ(face(), claRed);
  EXPECT_FALSE(Form1->Timer1->Enabled.get());
  EXPECT_EQ(Form1->Label3->Text.get(), "00:00:02.3") << "the last time shown stays";
  EXPECT_EQ(Form1->Label2->Text.get(), "MovieData001.mov");
  EXPECT_EQ(testsupport::readFile("MovieData001.mov").size(), nikon.MovieSize());
  EXPECT_EQ(nikon.GetValue(capLiveView), 0) << "without the window's live view the camera's is off again";
}

TEST_F(Movie, NikonMoviesTakeTheFirstFreeName) {
  attach(0, true);
  testsupport::writeFile("MovieData001.mov", "kept");
  testsupport::writeFile("MovieData002.mov", "kept");
  start();
  click(Form1->Movie);
  nikon.AdvanceClock(1'000'000);
  click(Form1->Movie);
  EXPECT_EQ(Form1->Label2->Text.get(), "MovieData003.mov");
  EXPECT_EQ(testsupport::readFile("MovieData001.mov"), "kept");
}

TEST_F(Movie, CanonRecordingEndsWhenItsFileHasArrived) {
  attach(1, false);
  start();
  Form1->transferprogress->Value = 40;
  click(Form1->Movie);
  EXPECT_EQ(face(), claBlack);
  EXPECT_EQ(Form1->transferprogress->Value.get(), 0);
  EXPECT_EQ(canonWrites(kEdsPropRecord), std::vector<EdsUInt32>{kEdsRecordStart});
  click(Form1->Movie);
  EXPECT_EQ(face(), claRed);
  EXPECT_EQ(downloadDone, 1);
  EXPECT_EQ(Form1->Label2->Text.get(), "MVI_0001.MOV");
  EXPECT_TRUE(testsupport::fileExists("MVI_0001.MOV"));
  EXPECT_EQ(imagesPerShot, 1);
}

TEST_F(Movie, EveryRecordingSetsTheTimerTo250Ms) {
  attach(1, false);
  start();
  EXPECT_EQ(Form1->Timer1->Interval.get(), 100u);
  click(Form1->Movie);
  EXPECT_EQ(Form1->Timer1->Interval.get(), 250u);
  click(Form1->Movie);
  Form1->Timer1->Interval = 100;
  click(Form1->Movie);
  EXPECT_EQ(Form1->Timer1->Interval.get(), 250u);
  click(Form1->Movie);
}

enum class Brand { canon, nikon };

struct Recording {
  const char* name;
  Brand recording;
  const char* movieFile;
};

// Failures name the row, not its bytes.
void PrintTo(const Recording& row, std::ostream* out) { *out << row.name; }

class BrandClickDuringARecording : public Movie, public ::testing::WithParamInterface<Recording> {};

// The brand buttons are greyed and ignored while a recording runs: the second Movie click stops
// the camera that records, and its movie reaches the PC.
TEST_P(BrandClickDuringARecording, IsIgnoredAndTheRecordingCameraStops) {
  const Recording& row = GetParam();
  attach(1, true);
  start();
  TRadioButton* recordingBrand = row.recording == Brand::canon ? Form1->Canon : Form1->Nikon;
  TRadioButton* otherBrand = row.recording == Brand::canon ? Form1->Nikon : Form1->Canon;
  click(recordingBrand);
  ASSERT_TRUE(recordingBrand->IsChecked.get());
  click(Form1->Movie);
  EXPECT_FALSE(Form1->Canon->widget()->isEnabled()) << "the brand buttons are greyed while recording";
  EXPECT_FALSE(Form1->Nikon->widget()->isEnabled());
  nikon.AdvanceClock(1'000'000);
  click(otherBrand);
  EXPECT_TRUE(recordingBrand->IsChecked.get());
  EXPECT_FALSE(otherBrand->IsChecked.get());
  EXPECT_EQ(theCamera->canonSelected, row.recording == Brand::canon);
  EXPECT_EQ(theCamera->nikonSelected, row.recording == Brand::nikon);
  // The click arriving by other ways than the greyed button does nothing either.
  otherBrand->OnClick(otherBrand);
  EXPECT_TRUE(recordingBrand->IsChecked.get());

  click(Form1->Movie);
  EXPECT_EQ(Form1->Label2->Text.get(), row.movieFile);
  EXPECT_TRUE(testsupport::fileExists(row.movieFile));
  EXPECT_EQ(nikon.GetValue(capMovieRecord), 0) << "the Nikon camera still records";
  const std::vector<EdsUInt32> canonRecordCommands =
      row.recording == Brand::canon ? std::vector<EdsUInt32>{kEdsRecordStart, kEdsRecordStop} : std::vector<EdsUInt32>{};
  EXPECT_EQ(canonWrites(kEdsPropRecord), canonRecordCommands);

  // Afterwards the brand buttons work again.
  EXPECT_TRUE(otherBrand->widget()->isEnabled());
  click(otherBrand);
  EXPECT_TRUE(otherBrand->IsChecked.get());
}

INSTANTIATE_TEST_SUITE_P(Movie, BrandClickDuringARecording,
                         ::testing::Values(Recording{"CanonRecords", Brand::canon, "MVI_0001.MOV"},
                                           Recording{"NikonRecords", Brand::nikon, "MovieData001.mov"}),
                         [](const ::testing::TestParamInfo<Recording>& info) { return std::string(info.param.name); });

// The time shown after the second click is the recording's, however long the movie then takes to
// reach the PC (the window's timer still runs during a Nikon transfer).
TEST_F(Movie, TheRecordingTimeStopsAtTheSecondClick) {
  attach(0, true);
  useSlowNikonMovieTransfer();
  start();
  click(Form1->Movie);
  now += 57'000'000;  // 5.7 s of recording
  nikon.AdvanceClock(5'700'000);
  // The transfer takes a second of the stopwatch's time at every turn of the window.
  int turnsDuringTransfer = 0;
  QTimer transferTime;
  transferTime.setInterval(0);
  QObject::connect(&transferTime, &QTimer::timeout, [&] {
    if (movieOn != 0) return;
    now += 10'000'000;
    ++turnsDuringTransfer;
  });
  transferTime.start();
  click(Form1->Movie);
  transferTime.stop();
  ASSERT_GT(turnsDuringTransfer, 0) << "the transfer never let the window run";
  EXPECT_EQ(Form1->Label2->Text.get(), "MovieData001.mov");
  EXPECT_EQ(Form1->Label3->Text.get(), "00:00:05.7");
  Form1->Timer1->OnTimer(Form1->Timer1);
  EXPECT_EQ(Form1->Label3->Text.get(), "00:00:05.7") << "the stopwatch still runs";
}

TEST_F(Movie, ACanonRecordingShowsItsWholeTimeAtTheSecondClick) {
  attach(1, false);
  start();
  click(Form1->Movie);
  Form1->Timer1->OnTimer(Form1->Timer1);
  now += 57'000'000;  // no tick of the timer came since
  click(Form1->Movie);
  EXPECT_EQ(Form1->Label3->Text.get(), "00:00:05.7");
}

struct ElapsedText {
  std::int64_t ticks;
  const char* shown;
};

class RecordingTime : public Movie, public ::testing::WithParamInterface<ElapsedText> {};

TEST_P(RecordingTime, IsShownToATenthOfASecond) {
  attach(1, false);
  start();
  click(Form1->Movie);
  now += GetParam().ticks;
  Form1->Timer1->OnTimer(Form1->Timer1);
  EXPECT_EQ(Form1->Label3->Text.get(), GetParam().shown);
  click(Form1->Movie);
}

INSTANTIATE_TEST_SUITE_P(Movie, RecordingTime,
                         ::testing::Values(ElapsedText{0, "00:00:00"}, ElapsedText{654'321'000, "00:01:05.4"},
                                           ElapsedText{1'874'800'000, "00:03:07.4"},
                                           ElapsedText{1'870'000'000, "00:03:07"},
                                           ElapsedText{36'000'000'000, "01:00:00"},
                                           ElapsedText{TTimeSpan::TicksPerDay + 5 * TTimeSpan::TicksPerSecond,
                                                       "1.00:00:05"}),
                         [](const ::testing::TestParamInfo<ElapsedText>& info) {
                           return "After" + std::to_string(info.param.ticks / 1000) + "Microseconds";
                         });

}  // namespace
