// Shared fixture for the simulated Canon library's tests: a reset library with no delays and
// small pictures, an opened camera, and a loop that fetches its object events.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "edsdk/EdsApi.h"
#include "sim/edsdk/EdsSim.h"
#include "support/ScratchDirectory.h"

namespace edsdk_test {

struct ReceivedEvent {
  EdsObjectEvent event;
  EdsBaseRef ref;
};

class EdsTest : public ::testing::Test {
 protected:
  // Still pictures are 6000 x 4000 divided by this.
  static constexpr int kScale = 20;

  void SetUp() override;
  void TearDown() override;

  // Initialises the library and opens the camera at `index` with this fixture's event handler.
  EdsCameraRef openCamera(int index = 0);
  // Save-to PC and a capacity: what the camera needs before it takes a picture.
  void prepareHostCapture(EdsCameraRef camera);
  // Fetches object events (EdsGetEvent) until `done` holds; gives up after a generous bound and
  // returns false.
  bool pumpUntil(const std::function<bool()>& done);
  // Takes a picture and fetches events until `files` object events have arrived.
  void capture(EdsCameraRef camera, std::size_t files);

  std::vector<std::uint8_t> downloadToMemory(EdsDirectoryItemRef item);
  EdsDirectoryItemInfo itemInfo(EdsDirectoryItemRef item);
  std::vector<std::uint8_t> cardFile(const std::string& name, int camera = 0);
  void releaseEvents();
  // A fresh folder for files the test writes.
  std::filesystem::path folder();

  std::vector<ReceivedEvent> events;

 private:
  static EdsError EDSAPI recordEvent(EdsObjectEvent event, EdsBaseRef ref, EdsVoid* context);
  EdsCameraListRef list_ = nullptr;
  std::optional<testsupport::ScratchDirectory> folder_;
};

// Width and height of a JPEG, after decoding it completely; false when it does not decode.
bool decodeJpeg(const std::vector<std::uint8_t>& jpeg, int& width, int& height);

std::string readFile(const std::filesystem::path& path);

}  // namespace edsdk_test
