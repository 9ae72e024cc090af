// Builds both real windows in-process, the way the entry does, and removes them afterwards.
#pragma once

#include <gtest/gtest.h>

#include "Unit1.h"
#include "Unit2.h"
#include "Win32.h"

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::resetMessageQueue();
    Application->CreateForm(&Form1);
    Application->CreateForm(&Form2);
    Application->RealCreateForms();
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Form2, nullptr);
  }

  void TearDown() override {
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
};
