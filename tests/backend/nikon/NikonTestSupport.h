// What the Nikon back-end tests share: a fresh current directory per test holding the module
// stand-in as the program finds it, the stand-in's control functions, and the captured debug
// output, standard output and sleeps.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Files.h"
#include "MaidModule.h"
#include "ScratchDirectory.h"
#include "StandaloneBackEnd.h"
#include "nikon/NikonCamera.h"
#include "sim/maid/MaidSim.h"

namespace nikontest {

using testsupport::captureStdout;
using testsupport::fileExists;
using testsupport::filesIn;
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

  std::string debugText() const;
  void clearDebug() { debugOutput.clear(); }
  int sleepCount(DWORD milliseconds) const;
  void clearSleeps() { sleeps.clear(); }
  // One commandPollAsync on the module object: delivers queued events and requests.
  void pollModule();

  // The set records the module received for `capability`, oldest first.
  std::vector<MaidSimCommandRecord> setRecordsOf(std::uint32_t capability) const;
  std::vector<MaidSimCommandRecord> startRecordsOf(std::uint32_t capability) const;

  ScratchDirectory directory{"nikon-test"};
  testsupport::MaidSimulator simulator;
  MaidSimApi& sim = simulator.api;
  std::optional<StandaloneBackEnd<NikonCamera>> camera;
  std::string constructorStdout;
  std::string debugOutput;
  std::vector<DWORD> sleeps;
  // Runs at every Sleep the back end requests (after it was recorded).
  std::function<void(DWORD)> onSleep;
};

}  // namespace nikontest
