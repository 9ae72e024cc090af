// Runs a CanonCamera against the libgphoto2 Canon library, which reaches a simulated Canon EOS
// body on 127.0.0.1 through VENDRASKO_CANON_PORT, in a fresh current directory, with the debug
// output and the sleeps recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canon/CanonCamera.h"
#include "sim/ptp/canon/CanonCodes.h"
#include "support/ProgramRun.h"
#include "support/PtpTestBody.h"
#include "support/ScratchDirectory.h"
#include "support/StandaloneBackEnd.h"

class CanonBodyFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Constructs the back end: library start, the body's session, the object-event handler.
  CanonCamera& open();

  // Pumps the UI queue (which fetches the library's events) until `done` or `limitMs`.
  static bool pumpUntil(const std::function<bool()>& done, unsigned limitMs = 5000);

  // The body's current value of an EOS property.
  std::int64_t bodyValue(std::uint16_t code);
  void setBodyValue(std::uint16_t code, std::int64_t value);
  // The bytes of the file the body made under `name` (kept after it left the body).
  std::string bodyMade(const std::string& name);
  // The files the body keeps (on the card or in its memory), by name.
  std::vector<std::string> bodyFiles();
  // The operation codes the body received, in order.
  std::vector<std::uint16_t> bodyOperations();

  static std::vector<std::string> filesIn(const std::filesystem::path& folder);
  static std::string readFile(const std::filesystem::path& path);
  static bool isWholeJpeg(const std::string& bytes);

  std::string debugText() const { return run->debugText(); }

  std::optional<testsupport::PtpTestBody> body;
  std::optional<testsupport::ScratchDirectory> scratch;
  std::optional<testsupport::ProgramRun> run;
  std::optional<StandaloneBackEnd<CanonCamera>> camera;
  std::filesystem::path workDir;
};
