// Fixture and helpers of the simulated Canon library's tests.
#include "tests/sim/edsdk/EdsTestSupport.h"

#include <turbojpeg.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace edsdk_test {

void EdsTest::SetUp() {
  EdsSimReset();
  EdsSimSetNoDelays();
  // Makes still pictures 300 x 200, which keeps encoding and decoding quick.
  ASSERT_EQ(EdsSimSetImageScale(kScale), kEdsOk);
}

// The library is reset while the folder still exists, so a file stream that a test left open does
// not lose its folder first.
void EdsTest::TearDown() {
  EdsSimReset();
  folder_.reset();
}

// Uses EXPECT because GoogleTest's ASSERT needs a function that returns void. After a failure it
// therefore carries on and may return null.
EdsCameraRef EdsTest::openCamera(int index) {
  EXPECT_EQ(EdsInitializeSDK(), kEdsOk);
  EXPECT_EQ(EdsGetCameraList(&list_), kEdsOk);
  EdsCameraRef camera = nullptr;
  EXPECT_EQ(EdsGetChildAtIndex(list_, index, &camera), kEdsOk);
  EXPECT_EQ(EdsOpenSession(camera), kEdsOk);
  EXPECT_EQ(EdsSetObjectEventHandler(camera, kEdsObjectEventAll, &EdsTest::recordEvent, this), kEdsOk);
  return camera;
}

// A failed ASSERT ends only this helper; the test that called it goes on.
void EdsTest::prepareHostCapture(EdsCameraRef camera) {
  const EdsUInt32 saveTo = kEdsSaveToHost;
  ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropSaveTo, 0, sizeof saveTo, &saveTo), kEdsOk);
  ASSERT_EQ(EdsSetCapacity(camera, EdsCapacity{0x7FFFFFFF, 4096, 1}), kEdsOk);
}

// The condition is tested before the first fetch, so nothing is fetched if it already holds. The
// limit of 30 seconds is real time, even when the simulator runs on a manual clock.
bool EdsTest::pumpUntil(const std::function<bool()>& done) {
  const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUpAt) return false;
    EdsGetEvent();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void EdsTest::capture(EdsCameraRef camera, std::size_t files) {
  // Waits relative to the events already received: with 1 there and 1 file expected, it waits for
  // 2.
  const std::size_t before = events.size();
  ASSERT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsOk);
  ASSERT_TRUE(pumpUntil([&] { return events.size() >= before + files; }));
}

// Static because the library takes a plain function pointer; the context is the fixture that
// openCamera passed. The reference is stored unreleased, for the test or releaseEvents to release.
EdsError EDSAPI EdsTest::recordEvent(EdsObjectEvent event, EdsBaseRef ref, EdsVoid* context) {
  static_cast<EdsTest*>(context)->events.push_back({event, ref});
  return kEdsOk;
}

std::vector<std::uint8_t> EdsTest::downloadToMemory(EdsDirectoryItemRef item) {
  const EdsDirectoryItemInfo info = itemInfo(item);
  EdsStreamRef stream = nullptr;
  EXPECT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  EXPECT_EQ(EdsDownload(item, info.size, stream), kEdsOk);
  EXPECT_EQ(EdsDownloadComplete(item), kEdsOk);
  void* data = nullptr;
  EdsUInt64 length = 0;
  EXPECT_EQ(EdsGetPointer(stream, &data), kEdsOk);
  EXPECT_EQ(EdsGetLength(stream, &length), kEdsOk);
  EXPECT_EQ(length, info.size);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The copy has to be made before the release, because the pointer leads into the stream's own
  // memory.
  std::vector<std::uint8_t> copy(bytes, bytes + length);
  EXPECT_EQ(EdsRelease(stream), kEdsOk);
  return copy;
}

EdsDirectoryItemInfo EdsTest::itemInfo(EdsDirectoryItemRef item) {
  EdsDirectoryItemInfo info{};
  EXPECT_EQ(EdsGetDirectoryItemInfo(item, &info), kEdsOk);
  return info;
}

// The first call passes no buffer and only asks for the size; the second fills the vector. A
// negative size gives an empty vector, the same answer as for a file of 0 bytes.
std::vector<std::uint8_t> EdsTest::cardFile(const std::string& name, int camera) {
  const std::int64_t size = EdsSimGetCardFile(camera, name.c_str(), nullptr, 0);
  if (size < 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  EdsSimGetCardFile(camera, name.c_str(), bytes.data(), bytes.size());
  return bytes;
}

void EdsTest::releaseEvents() {
  for (const ReceivedEvent& event : events) {
    // Null is skipped because releasing it is an error. Clearing the list afterwards prevents a
    // second release.
    if (event.ref != nullptr) {
      EXPECT_EQ(EdsRelease(event.ref), kEdsOk);
    }
  }
  events.clear();
}

std::filesystem::path EdsTest::folder() {
  // Made on the first call and kept until TearDown, so later calls in the same test return the
  // same folder.
  if (!folder_) folder_.emplace("edsdk-test", testsupport::ScratchDirectory::Current::stayOutside);
  return folder_->path();
}

bool decodeJpeg(const std::vector<std::uint8_t>& jpeg, int& width, int& height) {
  tjhandle handle = tjInitDecompress();
  int subsampling = 0;
  int colourspace = 0;
  bool ok = tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colourspace) == 0;
  if (ok) {
    // Three bytes for each pixel: 300 x 200 needs 180,000. Decoding them all finds damage that a
    // correct header would hide.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    ok = tjDecompress2(handle, jpeg.data(), jpeg.size(), pixels.data(), width, 0, height, TJPF_RGB, 0) == 0;
  }
  tjDestroy(handle);
  return ok;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace edsdk_test
