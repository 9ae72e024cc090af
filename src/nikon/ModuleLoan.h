// Memory of the program's that the module may use: completion and delivery records, staged
// copies of command data, lent buffers, and tree records closed under a wait. Each block has one
// owner, a ModuleLoan, and is in one of three hands: ours (released when its owner ends), lent
// (the module may be using it now), or kept until the module is released (the program stopped
// waiting while the module might still use it). An owner that ends while its block is lent keeps
// it, so that no way out of a wait frees memory the module may still write.
#pragma once

#include <cstdint>

#include "maid/Maid.h"

class ModuleLoan {
 public:
  using Release = void (*)(void*);

  // Ours from the start; none when `block` is null. `whenKept`, when given, readies a lent block
  // for being kept (it must take nothing the module could still use).
  ModuleLoan(void* block, Release release, Release whenKept = nullptr);
  // None yet: own() gives it its block.
  explicit ModuleLoan(Release release) : ModuleLoan(nullptr, release) {}
  ~ModuleLoan();
  ModuleLoan(const ModuleLoan&) = delete;
  ModuleLoan& operator=(const ModuleLoan&) = delete;

  // A loan of none takes a block of ours.
  void own(void* block);

  void* get() const { return block_; }
  template <typename T>
  T* as() const {
    return static_cast<T*>(block_);
  }

  // The module may use the block from now on.
  void lend();
  // The module is done with it: ours again.
  void takeBack();
  // The module released the block itself (the completion callback releases its record).
  void releasedByModule();
  // Whether lent or not, the block stays until the module is released; the owner lets go of it.
  void keepUntilModuleReleased();

 private:
  enum class Hand { ours, lent, gone };
  void* block_;
  Release release_;
  Release whenKept_;
  Hand hand_;
};

// A block the program no longer holds that the module may still use (a tree record closed by an
// event during a call): released with `release` once the module is gone.
void keepUntilModuleReleased(void* block, ModuleLoan::Release release);
// The module released a kept block itself.
void forgetKept(void* block);
// The module is gone: every kept block is released.
void releaseKept();

// Pointers and records travel to the module as a "value or pointer" parameter.
template <typename T>
MaidParam asParam(T* pointer) {
  return reinterpret_cast<MaidParam>(pointer);
}
