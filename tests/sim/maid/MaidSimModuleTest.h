// The fixture of the module tests: a client of the loaded module, reset to the test defaults.
#pragma once

#include <gtest/gtest.h>

#include "tests/sim/maid/MaidClient.h"

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { sim.Reset(); }
  void TearDown() override { sim.Reset(); }

  maidtest::MaidClient client;
  MaidSimApi& sim = client.sim;
};
