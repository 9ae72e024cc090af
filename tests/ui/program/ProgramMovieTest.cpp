// The movie button and the recording time: the face black while recording and red after, the
// elapsed time in Label3, the movie file's name in Label2.
#include <QTest>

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
