// The owner of memory lent to the module: a block is released when its owner ends while it is
// ours, kept until the module is released while it is lent, and left alone once the module
// released it itself.
#include <gtest/gtest.h>

#include <vector>

#include "nikon/ModuleLoan.h"

namespace {

// The callbacks receive nothing but the block, so they record what they did in file-wide lists
// that the tests compare.
std::vector<int*> released;
std::vector<int*> readiedForKeeping;

void release(void* block) { released.push_back(static_cast<int*>(block)); }
void readyForKeeping(void* block) { readiedForKeeping.push_back(static_cast<int*>(block)); }

class ModuleLoanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept blocks outlive their owners and can be left from an earlier test. Releasing them calls
    // release, which adds to the list, so the lists are cleared afterwards.
    releaseKept();
    released.clear();
    readiedForKeeping.clear();
  }
  // Runs while the member below still exists, so no kept pointer outlives the fixture it points
  // into.
  void TearDown() override { releaseKept(); }

  // Its address is all that counts: release records the pointer and frees nothing.
  int block = 0;
};

TEST_F(ModuleLoanTest, OursIsReleasedWhenTheOwnerEnds) {
  { ModuleLoan loan(&block, release, readyForKeeping); }
  EXPECT_EQ(released, std::vector<int*>{&block});
  EXPECT_TRUE(readiedForKeeping.empty());
}

TEST_F(ModuleLoanTest, TakenBackIsOursAgain) {
  {
    ModuleLoan loan(&block, release);
    loan.lend();
    loan.takeBack();
  }
  EXPECT_EQ(released, std::vector<int*>{&block});
}

TEST_F(ModuleLoanTest, LentWhenTheOwnerEndsIsKeptUntilTheModuleIsReleased) {
  {
    ModuleLoan loan(&block, release, readyForKeeping);
    loan.lend();
  }
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(readiedForKeeping, std::vector<int*>{&block});
  releaseKept();
  EXPECT_EQ(released, std::vector<int*>{&block});
}

TEST_F(ModuleLoanTest, KeptOnPurposeLeavesTheOwnerEmpty) {
  ModuleLoan loan(&block, release);
  loan.keepUntilModuleReleased();
  EXPECT_EQ(loan.get(), nullptr);
  // The owner is already empty, so lending and keeping again must add nothing. A second entry
  // would make releaseKept release the block twice.
  loan.lend();
  loan.keepUntilModuleReleased();
  releaseKept();
  EXPECT_EQ(released, std::vector<int*>{&block}) << "released once";
}

TEST_F(ModuleLoanTest, ReleasedByTheModuleIsLeftAlone) {
  {
    ModuleLoan loan(&block, release);
    loan.lend();
    loan.releasedByModule();
  }
  releaseKept();
  EXPECT_TRUE(released.empty());
}

TEST_F(ModuleLoanTest, AKeptBlockTheModuleReleasedItselfIsForgotten) {
  {
    ModuleLoan loan(&block, release);
    loan.lend();
  }
  // The owner ended while the block was lent, so the block is among the kept ones. forgetKept
  // takes it out without calling release.
  forgetKept(&block);
  releaseKept();
  EXPECT_TRUE(released.empty());
}

TEST_F(ModuleLoanTest, AnEmptyOwnerTakesABlockOfOurs) {
  {
    ModuleLoan loan(release);
    EXPECT_EQ(loan.get(), nullptr);
    // Lending while empty leaves no trace: the block taken by own starts as ours and is released
    // at the end of the scope, not kept.
    loan.lend();
    loan.own(&block);
    EXPECT_EQ(loan.get(), &block);
  }
  EXPECT_EQ(released, std::vector<int*>{&block});
}

}  // namespace
