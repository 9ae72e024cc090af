/*
 * Checks what the Nikon and Canon progress callbacks send to the display set through
 * setTransferProgressDisplay. Both tests call the callback directly and clear the display before
 * returning, because its lambda refers to a local variable.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "canon/CanonState.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"

namespace {

struct ProgressCase {
  const char* name;
  std::uint32_t done;
  std::uint32_t total;
  int expected;  // -1: the bar is left alone
};

class NikonProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(NikonProgressTest, MovesTheBarInStepsOfTwo) {
  // Keeps its -1 when onProgress does not call the display, as expected with nothing done or a
  // zero total.
  int bar = -1;
  setTransferProgressDisplay([&bar](int value) { bar = value; });
  onProgress(0, 0, nullptr, GetParam().done, GetParam().total);
  setTransferProgressDisplay({});
  EXPECT_EQ(bar, GetParam().expected);
}

// Percentages are rounded up to an even number: 1 of 3 is 33.3 and shows 34. 4000000000 times 100
// does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NikonProgressTest,
    ::testing::Values(ProgressCase{"OneOfThree", 1, 3, 34}, ProgressCase{"Half", 1, 2, 50},
                      ProgressCase{"DoneEqualsTotal", 7, 7, 100}, ProgressCase{"NothingDone", 0, 3, -1},
                      ProgressCase{"NoTotal", 3, 0, -1},
                      ProgressCase{"TopOfTheRange", 4000000000u, 4000000000u, 100},
                      ProgressCase{"LargeCountsRoundUp", 1, 4000000000u, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanonProgressTest, ShowsThePercentageUnchanged) {
  int bar = -1;
  setTransferProgressDisplay([&bar](int value) { bar = value; });
  EdsBool cancel = 0;
  EXPECT_EQ(onDownloadProgress(37, nullptr, &cancel), kEdsOk);
  EXPECT_EQ(bar, 37);
  EXPECT_EQ(cancel, 0) << "the library's cancel flag is left untouched";
  setTransferProgressDisplay({});
}

}  // namespace
