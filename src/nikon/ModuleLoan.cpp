// The owners of memory lent to the module, and the blocks kept until the module is released.
#include "nikon/ModuleLoan.h"

#include <vector>

namespace {

// Each block carries its own release function because the list mixes blocks from different owners.
struct KeptBlock {
  void* block;
  ModuleLoan::Release release;
};

// Built on first use, so a loan can keep a block however early it ends.
std::vector<KeptBlock>& keptBlocks() {
  static std::vector<KeptBlock> blocks;
  return blocks;
}

}  // namespace

ModuleLoan::ModuleLoan(void* block, Release release, Release whenKept)
    : block_(block), release_(release), whenKept_(whenKept), hand_(block != nullptr ? Hand::ours : Hand::gone) {}

ModuleLoan::~ModuleLoan() {
  // Releasing leaves the hand at ours, so the second test cannot match as well.
  if (hand_ == Hand::ours) release_(block_);
  if (hand_ == Hand::lent) keepUntilModuleReleased();
}

void ModuleLoan::own(void* block) {
  // A loan that already holds a block ignores the new one, which then stays with the caller.
  if (hand_ != Hand::gone || block == nullptr) return;
  block_ = block;
  hand_ = Hand::ours;
}

void ModuleLoan::lend() {
  if (hand_ == Hand::ours) hand_ = Hand::lent;
}

void ModuleLoan::takeBack() {
  if (hand_ == Hand::lent) hand_ = Hand::ours;
}

void ModuleLoan::releasedByModule() {
  hand_ = Hand::gone;
  block_ = nullptr;
}

void ModuleLoan::keepUntilModuleReleased() {
  if (hand_ == Hand::gone) return;
  if (whenKept_ != nullptr) whenKept_(block_);
  ::keepUntilModuleReleased(block_, release_);
  hand_ = Hand::gone;
  block_ = nullptr;
}

void keepUntilModuleReleased(void* block, ModuleLoan::Release release) { keptBlocks().push_back({block, release}); }

void forgetKept(void* block) {
  // Drops the entry without calling its release, so releaseKept cannot free the block a second
  // time.
  std::erase_if(keptBlocks(), [block](const KeptBlock& kept) { return kept.block == block; });
}

void releaseKept() {
  // A release function must not keep another block: growing the vector would invalidate this loop.
  for (const KeptBlock& kept : keptBlocks()) kept.release(kept.block);
  keptBlocks().clear();
}
