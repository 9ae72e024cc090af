/*
 * Checks the simulated body's sources of time and chance. The manual clock moves by exact steps,
 * the real one must not run backwards, and a seed must fix the random sequence.
 */
#include <gtest/gtest.h>

#include "sim/body/SimBody.h"

namespace simbody {
namespace {

TEST(ManualClockTest, MovesOnlyWhenTold) {
  ManualClock clock(1'000);
  EXPECT_EQ(clock.nowMicros(), 1'000u);
  EXPECT_EQ(clock.nowMicros(), 1'000u);
  clock.advanceMicros(66'667);
  EXPECT_EQ(clock.nowMicros(), 67'667u);
  clock.setMicros(5);
  EXPECT_EQ(clock.nowMicros(), 5u);
}

TEST(RealClockTest, StartsNearZeroAndNeverGoesBack) {
  RealClock clock;
  const std::uint64_t first = clock.nowMicros();
  EXPECT_LT(first, 60'000'000u);  // counted from the clock's creation, not from boot
  std::uint64_t previous = first;
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t now = clock.nowMicros();
    // Two reads can fall in the same microsecond, so equal values pass.
    EXPECT_GE(now, previous);
    previous = now;
  }
}

TEST(RandomTest, SameSeedSameSequence) {
  Random first(42);
  Random second(42);
  Random other(43);
  // One differing draw in 16 is enough; single draws may coincide.
  bool differs = false;
  for (int i = 0; i < 16; ++i) {
    const auto value = first();
    EXPECT_EQ(value, second());
    differs = differs || value != other();
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace simbody
