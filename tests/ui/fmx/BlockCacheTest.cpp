// Picture memory kept for reuse: which free block a request gets.
#include <gtest/gtest.h>

#include "fmx/BlockCache.h"

namespace {

constexpr std::size_t kFrame = 640 * 424 * 4;
// As many blocks as the cache keeps.
constexpr int kCachedBlocks = 6;

// Pictures of earlier tests in the same process leave blocks in the cache that would fit these
// tests' requests: tiny blocks given back push every older one out.
void pushOutFrameSizedBlocks() {
  std::uint8_t* tiny[kCachedBlocks];
  for (std::uint8_t*& block : tiny) block = fmx::takeBlock(64);
  for (std::uint8_t* block : tiny) fmx::giveBlock(block);
}

TEST(BlockCache, HandsOutTheNewestOfEqualFreeBlocks) {
  pushOutFrameSizedBlocks();
  std::uint8_t* older = fmx::takeBlock(kFrame);
  std::uint8_t* newer = fmx::takeBlock(kFrame);
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  fmx::giveBlock(older);
  fmx::giveBlock(newer);
  std::uint8_t* first = fmx::takeBlock(kFrame);
  std::uint8_t* second = fmx::takeBlock(kFrame);
  EXPECT_EQ(first, newer);
  EXPECT_EQ(second, older);
  fmx::giveBlock(first);
  fmx::giveBlock(second);
}

TEST(BlockCache, KeepsABlockMoreThanTwiceTheRequestForLargerOnes) {
  pushOutFrameSizedBlocks();
  std::uint8_t* large = fmx::takeBlock(4 * kFrame);
  ASSERT_NE(large, nullptr);
  fmx::giveBlock(large);
  std::uint8_t* small = fmx::takeBlock(kFrame);
  EXPECT_NE(small, large);
  std::uint8_t* again = fmx::takeBlock(3 * kFrame);
  EXPECT_EQ(again, large);
  fmx::giveBlock(small);
  fmx::giveBlock(again);
}

}  // namespace
