// The time span's standard text and the stopwatch that the recording time is read from.
#include <gtest/gtest.h>

#include "fmx/TimeSpan.h"

namespace {

// Checks the text made from tick counts, and the elapsed time of a stopwatch whose clock the tests
// move by hand. The text rows hold a tick count with its full and its shortened form. The
// stopwatch fixture installs its own counter as the time stamp source, so adding to that counter
// lets hours pass without waiting.
constexpr std::int64_t kSecond = TTimeSpan::TicksPerSecond;

struct SpanText {
  const char* name;
  std::int64_t ticks;
  const char* text;
  const char* shown;  // the first 10 characters, as the recording time shows them
};

std::ostream& operator<<(std::ostream& out, const SpanText& row) { return out << row.name; }

class TimeSpanText : public ::testing::TestWithParam<SpanText> {};

TEST_P(TimeSpanText, IsTheStandardForm) {
  const TTimeSpan span(GetParam().ticks);
  EXPECT_EQ(span.ToString(), GetParam().text);
  // For a text shorter than ten characters substr returns all of it, so whole seconds such as
  // 00:03:07 come through uncut.
  EXPECT_EQ(span.ToString().substr(0, 10), GetParam().shown);
}

// A second has 10,000,000 ticks: 654'321'000 ticks are 65.4321 seconds, hence 00:01:05.4321000.
// The fraction has seven digits or is left out when zero. A sign or a day count takes up room in
// the ten characters, so the negative row ends at the point.
INSTANTIATE_TEST_SUITE_P(
    TimeSpan, TimeSpanText,
    ::testing::Values(SpanText{"Zero", 0, "00:00:00", "00:00:00"},
                      SpanText{"OneMinuteFiveSeconds", 654'321'000, "00:01:05.4321000", "00:01:05.4"},
                      SpanText{"OneHour", 3600 * kSecond, "01:00:00", "01:00:00"},
                      SpanText{"ThreeMinutesSevenSeconds", 187 * kSecond + 4'800'000, "00:03:07.4800000", "00:03:07.4"},
                      SpanText{"WholeSeconds", 187 * kSecond, "00:03:07", "00:03:07"},
                      SpanText{"OneTick", 1, "00:00:00.0000001", "00:00:00.0"},
                      SpanText{"DaysAndFraction", TTimeSpan::TicksPerDay + 2 * TTimeSpan::TicksPerHour + 5,
                               "1.02:00:00.0000005", "1.02:00:00"},
                      SpanText{"Negative", -(90 * kSecond + 5'000'000), "-00:01:30.5000000", "-00:01:30."}),
    [](const ::testing::TestParamInfo<SpanText>& info) { return info.param.name; });

class Stopwatch : public ::testing::Test {
 protected:
  void SetUp() override {
    fmx::setTimeStampSource([this] { return now; });
  }
  // The installed function reads a member of this fixture, so it must be gone before the fixture
  // is destroyed.
  void TearDown() override { fmx::setTimeStampSource(nullptr); }

  // Starts away from zero, so a stopwatch that returned the raw stamp instead of a difference
  // would fail.
  std::int64_t now = 123'456'789;
};

TEST_F(Stopwatch, StartsStoppedAtZero) {
  const TStopwatch stopwatch = TStopwatch::Create();
  now += 10 * kSecond;
  EXPECT_FALSE(stopwatch.IsRunning());
  EXPECT_EQ(stopwatch.ElapsedTicks(), 0);
}

TEST_F(Stopwatch, MeasuresWhileRunningAndKeepsTheTimeWhenStopped) {
  TStopwatch stopwatch = TStopwatch::Create();
  stopwatch.Start();
  now += 654'321'000;
  EXPECT_TRUE(stopwatch.IsRunning());
  EXPECT_EQ(stopwatch.Elapsed().ToString().substr(0, 10), "00:01:05.4");
  stopwatch.Stop();
  now += 60 * kSecond;
  EXPECT_EQ(stopwatch.ElapsedTicks(), 654'321'000);
  stopwatch.Start();  // goes on from where it stopped
  now += kSecond;
  // 654'321'000 from the first run plus 10'000'000 from the second; the minute spent stopped is
  // not in it.
  EXPECT_EQ(stopwatch.ElapsedTicks(), 664'321'000);
}

TEST_F(Stopwatch, ResetStopsAndClears) {
  TStopwatch stopwatch = TStopwatch::Create();
  stopwatch.Start();
  now += 5 * kSecond;
  stopwatch.Reset();
  EXPECT_FALSE(stopwatch.IsRunning());
  EXPECT_EQ(stopwatch.ElapsedTicks(), 0);
  stopwatch.Start();
  now += 3600 * kSecond;
  // The five seconds before Reset would make this 01:00:05 if they were kept.
  EXPECT_EQ(stopwatch.Elapsed().ToString(), "01:00:00");
}

}  // namespace
