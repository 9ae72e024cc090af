// What a real camera does to a transfer: it breaks off part-way with the bytes so far in the
// stream, stalls before the first byte, announces a file that is deleted before the event
// arrives; and an empty memory stream still has an address and a length of 0.
#include <algorithm>

#include "tests/sim/edsdk/EdsTestSupport.h"

namespace edsdk_test {
namespace {

using TransferTroubleTest = EdsTest;

constexpr std::size_t kFileBytes = 1'000'000;

class PartWayTest : public EdsTest, public ::testing::WithParamInterface<std::uint64_t> {};

// Byte counts on and between the download's pieces, and none at all.
TEST_P(PartWayTest, ABrokenOffTransferLeavesTheBytesBeforeItAndAnswersTheError) {
  std::vector<std::uint8_t> bytes(kFileBytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_EQ(EdsSimAddCardFile(0, "CUT.JPG", bytes.data(), bytes.size()), kEdsOk);
  openCamera();
  ASSERT_EQ(EdsSimFailNextTransfer(0, GetParam(), kEdsErrTransferFailed), kEdsOk);
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "CUT.JPG"), kEdsOk);
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 1; }));

  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  EXPECT_EQ(EdsDownload(events[0].ref, bytes.size(), stream), kEdsErrTransferFailed);
  EdsUInt64 length = 99;
  void* pointer = nullptr;
  ASSERT_EQ(EdsGetLength(stream, &length), kEdsOk);
  ASSERT_EQ(EdsGetPointer(stream, &pointer), kEdsOk);
  ASSERT_EQ(length, GetParam());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length),
                         static_cast<const std::uint8_t*>(pointer)));
  // The camera keeps its copy, and the next transfer of it goes through.
  EXPECT_EQ(EdsSimCameraHoldsFile(0, "CUT.JPG"), 1);
  EXPECT_EQ(EdsSimGetCardFile(0, "CUT.JPG", nullptr, 0), static_cast<std::int64_t>(kFileBytes));
  EXPECT_EQ(downloadToMemory(events[0].ref), bytes);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PartWayTest, ::testing::Values(0u, 1u, 100'000u, 100'001u, kFileBytes - 1));

TEST_F(TransferTroubleTest, AStalledTransferWaitsWithoutProgressThenGoesOn) {
  const std::vector<std::uint8_t> bytes(kFileBytes, 5);
  ASSERT_EQ(EdsSimAddCardFile(0, "SLOW.JPG", bytes.data(), bytes.size()), kEdsOk);
  EdsSimUseManualClock(0);
  openCamera();
  ASSERT_EQ(EdsSimStallNextTransfer(0, 90'000'000), kEdsOk);
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "SLOW.JPG"), kEdsOk);
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 1; }));
  const std::uint64_t before = EdsSimClockMicros();
  EXPECT_EQ(downloadToMemory(events[0].ref), bytes);
  EXPECT_EQ(EdsSimClockMicros() - before, 90'000'000u);
  // Only the next transfer stalls.
  const std::uint64_t second = EdsSimClockMicros();
  EXPECT_EQ(downloadToMemory(events[0].ref), bytes);
  EXPECT_EQ(EdsSimClockMicros(), second);
}

TEST_F(TransferTroubleTest, AFileDeletedBeforeItsEventArrivesIsStillAnnouncedAndCannotBeRead) {
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  ASSERT_EQ(EdsSimDeleteNextCaptureFiles(0), kEdsOk);
  capture(camera, 1);
  ASSERT_NE(events[0].ref, nullptr);
  EdsDirectoryItemInfo info{};
  EXPECT_EQ(EdsGetDirectoryItemInfo(events[0].ref, &info), kEdsErrFileOpen);
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  EXPECT_EQ(EdsDownload(events[0].ref, 1, stream), kEdsErrFileOpen);
  EdsSimObjectEventRecord posted{};
  ASSERT_EQ(EdsSimGetObjectEvent(0, &posted), kEdsOk);
  ASSERT_STRNE(posted.fileName, "");
  EXPECT_EQ(EdsSimCameraHoldsFile(0, posted.fileName), 0);
  // Only that capture: the next one is read as usual.
  capture(camera, 1);
  EXPECT_GT(itemInfo(events[1].ref).size, 0u);
}

TEST_F(TransferTroubleTest, DeletingACardFileByNameTakesTheNewestAndRefusesUnknownNames) {
  const std::uint8_t old[] = {1};
  const std::uint8_t fresh[] = {2, 2};
  ASSERT_EQ(EdsSimAddCardFile(0, "A.JPG", old, sizeof old), kEdsOk);
  ASSERT_EQ(EdsSimAddCardFile(0, "A.JPG", fresh, sizeof fresh), kEdsOk);
  ASSERT_EQ(EdsSimDeleteCardFile(0, "A.JPG"), kEdsOk);
  EXPECT_EQ(EdsSimGetCardFile(0, "A.JPG", nullptr, 0), 1);
  EXPECT_EQ(EdsSimDeleteCardFile(0, "B.JPG"), kEdsErrInvalidParameter);
  EXPECT_EQ(EdsSimDeleteCardFile(0, nullptr), kEdsErrInvalidPointer);
}

TEST_F(TransferTroubleTest, AnEmptyMemoryStreamHasAnAddressAndLengthZero) {
  openCamera();
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  void* pointer = nullptr;
  EdsUInt64 length = 99;
  ASSERT_EQ(EdsGetPointer(stream, &pointer), kEdsOk);
  ASSERT_EQ(EdsGetLength(stream, &length), kEdsOk);
  EXPECT_NE(pointer, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(EdsRelease(stream), kEdsOk);
}

}  // namespace
}  // namespace edsdk_test
