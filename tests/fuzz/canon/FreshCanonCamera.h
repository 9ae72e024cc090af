// A Canon camera opened on the simulated library for one fuzz input, so that no input sees
// what an earlier one left: every delay zero, a manual clock, small pictures, the program-wide
// transfer state as at start-up.
#pragma once

#include "canon/CanonCamera.h"

namespace fuzz {

class FreshCanonCamera {
 public:
  CanonCamera& operator*() { return camera_; }
  CanonCamera* operator->() { return &camera_; }

 private:
  // Made before the camera and ended after it.
  struct FreshLibrary {
    FreshLibrary();
    ~FreshLibrary();
    FreshLibrary(const FreshLibrary&) = delete;
    FreshLibrary& operator=(const FreshLibrary&) = delete;
  };

  FreshLibrary library_;
  CanonCamera camera_;
};

}  // namespace fuzz
