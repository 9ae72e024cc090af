// Runs a CanonCamera against the simulated library in a fresh temporary directory, recording
// the debug output and the requested sleeps instead of sleeping.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canon/CanonCamera.h"
#include "sim/edsdk/EdsSim.h"
#include "support/ProgramRun.h"
#include "support/ScratchDirectory.h"
#include "support/SimRecords.h"
#include "support/StandaloneBackEnd.h"
#include "win32/Win32.h"

using testsupport::canonCommands;
using testsupport::canonObjectEvents;
using testsupport::canonWrites;

class CanonFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Constructs the back end against the library as set up so far.
  CanonCamera& open();
  // Large JPEG Fine (one file per shot), then opens the camera with the records cleared.
  void openForJpegShots();

  static constexpr EdsUInt32 kLargeJpegFine = 0x0013FF0F;

  std::string debugText() const { return run->debugText(); }
  std::vector<DWORD> sleeps() const { return run->sleeps(); }
  void clearRecords();

  // Pumps the UI queue until `done` holds or `limitMs` passed; false on the limit.
  static bool pumpUntil(const std::function<bool()>& done, unsigned limitMs = 5000);

  // A file on the camera's card; empty when there is none.
  static std::vector<char> cardFile(const char* name);
  static std::vector<char> readFile(const std::filesystem::path& path);
  static std::vector<std::string> filesIn(const std::filesystem::path& dir);

  std::optional<testsupport::ScratchDirectory> scratch;
  std::optional<testsupport::ProgramRun> run;
  std::optional<StandaloneBackEnd<CanonCamera>> camera;
  std::filesystem::path outerDir;  // parent of the working directory
  std::filesystem::path workDir;   // the current directory during the test
};
