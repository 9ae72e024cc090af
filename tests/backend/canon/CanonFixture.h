// Runs a CanonCamera against the simulated library in a fresh temporary directory, recording
// the debug output and the requested sleeps instead of sleeping.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "EdsSim.h"
#include "ScratchDirectory.h"
#include "StandaloneBackEnd.h"
#include "canon/CanonCamera.h"
#include "platform/win32/Win32.h"

class CanonFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Constructs the back end against the library as set up so far.
  CanonCamera& open();

  std::string debugText();
  std::vector<DWORD> sleeps();
  void clearRecords();

  // Pumps the UI queue until `done` holds or `limitMs` passed; false on the limit.
  static bool pumpUntil(const std::function<bool()>& done, unsigned limitMs = 5000);

  // The property writes recorded for one property, in order.
  static std::vector<EdsUInt32> writesOf(EdsPropertyID id);
  static std::vector<EdsSimCommandRecord> commands();
  static std::vector<EdsSimObjectEventRecord> objectEvents();
  static std::vector<char> cardFile(const char* name);
  static std::vector<char> readFile(const std::filesystem::path& path);
  static std::vector<std::string> filesIn(const std::filesystem::path& dir);

  std::optional<testsupport::ScratchDirectory> scratch;
  std::optional<StandaloneBackEnd<CanonCamera>> camera;
  std::filesystem::path outerDir;  // parent of the working directory
  std::filesystem::path workDir;   // the current directory during the test

 private:
  std::mutex mutex_;
  std::string debug_;
  std::vector<DWORD> sleeps_;
};
