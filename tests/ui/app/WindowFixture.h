// Builds both real windows in-process, the way the entry does, and removes them afterwards. The
// program starts with one simulated Canon camera, without delays, in an empty current directory
// (so no Nikon module is found).
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "camera/Camera.h"
#include "sim/edsdk/EdsSim.h"
#include "support/ScratchDirectory.h"
#include "win32/Win32.h"

class WindowTest : public ::testing::Test {
 public:
  static constexpr const char* kCanonModel = "Kestrel R6";
  static constexpr int kCanonBattery = 85;

 protected:
  void SetUp() override {
    win32::resetMessageQueue();
    EdsSimReset();
    EdsSimSetNoDelays();
    EdsSimSetModelName(0, kCanonModel);
    Application->CreateForm(&Form1);
    Application->CreateForm(&Form2);
    Application->RealCreateForms();
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Form2, nullptr);
  }

  void TearDown() override {
    delete theCamera;
    theCamera = nullptr;
    EdsSimReset();
    delete Form2;
    delete Form1;
    Form2 = nullptr;
    Form1 = nullptr;
  }

  template <typename Control>
  static Control* control(TForm* form, const char* name) {
    auto* found = dynamic_cast<Control*>(form->FindComponent(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

 private:
  testsupport::ScratchDirectory directory_{"window-test"};
};
