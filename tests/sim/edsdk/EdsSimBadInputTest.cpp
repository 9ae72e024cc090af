// Bad input from the program: null pointers, released references and nonsense values are
// answered with an error code, never a crash or a write out of bounds.
#include <array>

#include "tests/sim/edsdk/EdsTestSupport.h"

namespace edsdk_test {
namespace {

// Holds a live list, camera, stream and directory item, so that a test can spoil a single argument
// and leave the others valid.
class BadInputTest : public EdsTest {
 protected:
  void SetUp() override {
    EdsTest::SetUp();
    camera = openCamera();
    ASSERT_EQ(EdsGetCameraList(&list), kEdsOk);
    ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
    const std::vector<std::uint8_t> bytes{1, 2};
    // The item reference is taken from an object event, so a file is put on the card and then
    // announced by name.
    ASSERT_EQ(EdsSimAddCardFile(0, "X.BIN", bytes.data(), bytes.size()), kEdsOk);
    ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "X.BIN"), kEdsOk);
    // Must hold before events[0] is read; a fatal failure here also keeps the test body from
    // running.
    ASSERT_TRUE(pumpUntil([this] { return events.size() == 1; }));
    item = events[0].ref;
  }

  EdsCameraListRef list = nullptr;
  EdsCameraRef camera = nullptr;
  EdsStreamRef stream = nullptr;
  EdsDirectoryItemRef item = nullptr;
};

TEST_F(BadInputTest, NullOutPointersAreErrors) {
  EXPECT_EQ(EdsGetChildCount(list, nullptr), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsGetChildAtIndex(list, 0, nullptr), kEdsErrInvalidPointer);
  EdsDataType type = 0;
  EdsUInt32 size = 0;
  // The other out pointer is valid in both of these calls, so each null is tested alone.
  EXPECT_EQ(EdsGetPropertySize(camera, kEdsPropIsoSpeed, 0, nullptr, &size), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsGetPropertySize(camera, kEdsPropIsoSpeed, 0, &type, nullptr), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsGetPropertyData(camera, kEdsPropIsoSpeed, 0, 4, nullptr), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsSetPropertyData(camera, kEdsPropIsoSpeed, 0, 4, nullptr), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsGetPropertyDesc(camera, kEdsPropIsoSpeed, nullptr), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsGetCameraList(nullptr), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsGetDeviceInfo(camera, nullptr), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsGetDirectoryItemInfo(item, nullptr), kEdsErrInvalidPointer);
  EdsStreamRef made = nullptr;
  EXPECT_EQ(EdsCreateFileStream(nullptr, kEdsFileCreateAlways, kEdsAccessReadWrite, &made), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsCreateFileStream("x.bin", kEdsFileCreateAlways, kEdsAccessReadWrite, nullptr), kEdsErrInvalidPointer);
  // An empty path is a bad value, not a bad pointer, so it gets a different code from the null
  // path above.
  EXPECT_EQ(EdsCreateFileStream("", kEdsFileCreateAlways, kEdsAccessReadWrite, &made), kEdsErrInvalidParameter);
  EXPECT_EQ(EdsCreateMemoryStream(0, nullptr), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsGetPointer(stream, nullptr), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsGetLength(stream, nullptr), kEdsErrInvalidPointer);
  EXPECT_EQ(EdsCreateEvfImageRef(stream, nullptr), kEdsErrInvalidPointer);
}

TEST_F(BadInputTest, ReleasedReferencesAreErrorsEverywhere) {
  // The variables keep their old values after the release, and those stale values are what the
  // calls below pass in.
  ASSERT_EQ(EdsRelease(item), kEdsOk);
  ASSERT_EQ(EdsRelease(stream), kEdsOk);
  EdsDirectoryItemInfo info{};
  EXPECT_EQ(EdsGetDirectoryItemInfo(item, &info), kEdsErrInvalidHandle);
  EXPECT_EQ(EdsDownloadComplete(item), kEdsErrInvalidHandle);
  EXPECT_EQ(EdsDeleteDirectoryItem(item), kEdsErrInvalidHandle);
  EdsStreamRef fresh = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &fresh), kEdsOk);
  // fresh is live, so only the released item can cause the error.
  EXPECT_EQ(EdsDownload(item, 2, fresh), kEdsErrInvalidHandle);
  EXPECT_EQ(EdsSetProgressCallback(stream, nullptr, 0, nullptr), kEdsErrInvalidHandle);
  EdsEvfImageRef image = nullptr;
  EXPECT_EQ(EdsCreateEvfImageRef(stream, &image), kEdsErrInvalidHandle);
  EXPECT_EQ(EdsDownloadEvfImage(camera, stream), kEdsErrInvalidHandle);
  EXPECT_EQ(EdsRelease(list), kEdsOk);
  EdsUInt32 count = 0;
  EXPECT_EQ(EdsGetChildCount(list, &count), kEdsErrInvalidHandle);
}

TEST_F(BadInputTest, NonsenseValuesAreErrors) {
  EdsCameraRef child = nullptr;
  EXPECT_EQ(EdsGetChildAtIndex(list, -1, &child), kEdsErrInvalidParameter);
  EXPECT_EQ(EdsSetObjectEventHandler(camera, 0x0100, nullptr, nullptr), kEdsErrInvalidParameter);
  EdsStreamRef huge = nullptr;
  // 2^62 bytes cannot be had, and the failure has to come back as a code.
  EXPECT_EQ(EdsCreateMemoryStream(EdsUInt64{1} << 62, &huge), kEdsErrMemoryAllocationFailed);
  EXPECT_EQ(EdsSimAttachCameras(3), kEdsErrInvalidParameter);
  EXPECT_EQ(EdsSimSetModelName(2, "x"), kEdsErrInvalidParameter);
  EXPECT_EQ(EdsSimSetImageScale(0), kEdsErrInvalidParameter);
  // A negative result marks a missing file, because other results are sizes in bytes.
  EXPECT_EQ(EdsSimGetCardFile(0, "NOPE", nullptr, 0), -1);
}

TEST_F(BadInputTest, ReadingACardFileCopiesNoMoreThanTheBuffer) {
  // The filler 0xEE shows which bytes the call left alone.
  std::array<std::uint8_t, 4> buffer{0xEE, 0xEE, 0xEE, 0xEE};
  // The result is the full size of the file, 2, although the buffer takes only 1 byte; a caller
  // can ask for the size first.
  EXPECT_EQ(EdsSimGetCardFile(0, "X.BIN", buffer.data(), 1), 2);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[1], 0xEE);
}

}  // namespace
}  // namespace edsdk_test
