// What the tests of the Nikon back end on a real-body module share: a fresh current directory
// holding VendraskoNikon.md3 as the program finds it, a simulated PTP/IP Nikon body on 127.0.0.1
// (pacing off, HOME at a scratch folder) named to the module by VENDRASKO_NIKON_PORT, and the
// program's run with its recorded debug output.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "nikon/NikonCamera.h"
#include "support/Files.h"
#include "support/ProgramRun.h"
#include "support/PtpTestBody.h"
#include "support/ScratchDirectory.h"
#include "support/StandaloneBackEnd.h"

namespace realnikontest {

using testsupport::captureStdout;
using testsupport::fileExists;
using testsupport::filesIn;
using testsupport::readFile;

class RealNikonTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Constructs the back end; its standard output goes to constructorStdout.
  NikonCamera& openCamera();
  void closeCamera();
  std::string debugText() const { return run->debugText(); }

  testsupport::ScratchDirectory directory{"nikon-real-test"};
  std::optional<testsupport::ProgramRun> run;
  std::optional<testsupport::PtpTestBody> testBody;
  ptpsim::PtpBody* body = nullptr;  // the test body's controls
  std::optional<StandaloneBackEnd<NikonCamera>> camera;
  std::string constructorStdout;
};

}  // namespace realnikontest
