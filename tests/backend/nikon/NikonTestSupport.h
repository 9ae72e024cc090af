// What the Nikon back-end tests share: a fresh current directory per test holding the module
// stand-in as the program finds it, the stand-in's control functions, the program's run with its
// recorded debug output and sleeps, the back end's standard output, and a camera opened before
// each test for the tests that need one.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nikon/NikonCamera.h"
#include "sim/maid/MaidSim.h"
#include "support/Files.h"
#include "support/MaidModule.h"
#include "support/ProgramRun.h"
#include "support/ScratchDirectory.h"
#include "support/SimRecords.h"
#include "support/StandaloneBackEnd.h"
#include "win32/Win32.h"

namespace nikontest {

using testsupport::captureStdout;
using testsupport::fileExists;
using testsupport::filesIn;
using testsupport::nikonSets;
using testsupport::nikonStarts;
using testsupport::readFile;
using testsupport::ScratchDirectory;
using testsupport::writeFile;

class NikonTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies the built module stand-in into the current directory under `name`.
  static void installModule(const std::string& name = "Type0021.md3");
  // Loads the installed module as the program will (the same file, so the same camera) and
  // resets the simulated camera to its test defaults.
  void loadSimulator(const std::string& name = "Type0021.md3");
  // installModule + loadSimulator.
  void prepareModule();
  // Constructs the back end; its standard output is captured into constructorStdout.
  NikonCamera& openCamera();
  void closeCamera();

  std::string debugText() const { return run->debugText(); }
  void clearDebug() { run->clearDebug(); }
  std::vector<DWORD> sleeps() const { return run->sleeps(); }
  int sleepCount(DWORD milliseconds) const;
  void clearSleeps() { run->clearSleeps(); }
  // One commandPollAsync on the module object: delivers queued events and requests.
  void pollModule();

  ScratchDirectory directory{"nikon-test"};
  std::optional<testsupport::ProgramRun> run;
  testsupport::MaidSimulator simulator;
  MaidSimApi& sim = simulator.api;
  std::optional<StandaloneBackEnd<NikonCamera>> camera;
  std::string constructorStdout;
};

// Each test starts with the module installed and the camera opened and found.
class OpenedCameraTest : public NikonTest {
 protected:
  void SetUp() override;
};

}  // namespace nikontest
