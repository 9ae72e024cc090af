// The whole program in-process: both real windows built as the entry builds them, against the
// simulated Canon library and, when a test installs it, the MAID module stand-in found in a
// scratch current directory. Debug output and sleeps are recorded instead of written or slept.
// Tests drive the controls as a user does and read what the windows show.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "camera/Camera.h"
#include "sim/edsdk/EdsSim.h"
#include "support/Files.h"
#include "support/MaidModule.h"
#include "support/ProgramRun.h"
#include "support/ScratchDirectory.h"
#include "support/SimRecords.h"
#include "support/SimulatedCameras.h"

using testsupport::canonWrites;

class ProgramTest : public ::testing::Test {
 protected:
  static constexpr const char* kCanonModel = testsupport::kCanonModel;
  static constexpr const char* kNikonModel = testsupport::kNikonModel;

  void SetUp() override;
  void TearDown() override;

  // The cameras the program will find: Canon cameras attached to the library (0 to 2) and, with
  // `nikon`, the module installed in the current directory with its camera attached. Fast
  // timing, small still pictures. Call before start(); the simulators can be set further then.
  void attach(int canonCameras, bool nikon);
  // Builds both windows as the entry does and shows the main window.
  void start();
  // Waits as a user meets them, kept short: the program's own sleeps are slept (the windows
  // paint in them) and the cameras take real time to expose, write a movie and transfer. Call
  // after attach().
  void useRealWaits();
  // Real waits and a Nikon movie of 15 pieces of 100 kB at 2 MB/s: a transfer of three quarters of
  // a second, three ticks of the window's timer. Call after attach().
  void useSlowNikonMovieTransfer();

  // The user's actions.
  static void click(TControl* control);
  // Opens the list, moves to the entry with this text and takes it with Enter.
  static void pick(TComboBox* list, const std::string& text);
  static std::vector<std::string> entries(TComboBox* list);
  static std::string selectedText(TComboBox* list);

  // Clicks LiveView and runs `duringPass(n)` inside the n-th pass (n from 1) of the live view
  // loop, until the loop ends; returns the number of passes seen. A loop still running after
  // many passes fails the test and is ended.
  int runLiveView(const std::function<void(int pass)>& duringPass);

  // What the program did on the Canon camera: take-picture commands sent (canonWrites tells the
  // values written to a property).
  static int canonTakePictureCommands();
  // What the program did on the Nikon camera: set commands of a capability, with their values.
  std::vector<std::int64_t> nikonSets(std::uint32_t capability) const;
  int nikonStarts(std::uint32_t capability) const;

  std::string debugText() const { return run->debugText(); }

  // The picture a bitmap decoder makes of these bytes, as the program decodes frames.
  static QImage decoded(const std::uint8_t* bytes, std::int32_t size);
  // Pixels where `shown` differs from `plain`, and their bounding box.
  static std::vector<QPoint> differingPixels(const QImage& shown, const QImage& plain);
  static QRect boundingBox(const std::vector<QPoint>& points);

  testsupport::ScratchDirectory directory{"program-test"};
  std::optional<testsupport::ProgramRun> run;
  testsupport::MaidSimulator nikonSimulator;
  MaidSimApi& nikon = nikonSimulator.api;
};
