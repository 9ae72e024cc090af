// References: counted, freed by EdsRelease, and a released or unknown one is an error.
#include "tests/sim/edsdk/EdsTestSupport.h"

namespace edsdk_test {
namespace {

using ReferencesTest = EdsTest;

class CameraCountTest : public EdsTest, public ::testing::WithParamInterface<int> {};

// The list is valid even with no camera attached: the count is 0 and index 0 is already out of
// range. With 2 cameras, indexes 0 and 1 give references and 2 is refused.
TEST_P(CameraCountTest, ListHoldsTheAttachedCameras) {
  ASSERT_EQ(EdsSimAttachCameras(GetParam()), kEdsOk);
  ASSERT_EQ(EdsInitializeSDK(), kEdsOk);
  EdsCameraListRef list = nullptr;
  ASSERT_EQ(EdsGetCameraList(&list), kEdsOk);
  // Starts at 99 so that a count of 0 has to come from the call and not from the initial value.
  EdsUInt32 count = 99;
  ASSERT_EQ(EdsGetChildCount(list, &count), kEdsOk);
  EXPECT_EQ(count, static_cast<EdsUInt32>(GetParam()));
  for (int index = 0; index < GetParam(); ++index) {
    EdsCameraRef camera = nullptr;
    EXPECT_EQ(EdsGetChildAtIndex(list, index, &camera), kEdsOk);
    EXPECT_NE(camera, nullptr);
  }
  EdsCameraRef beyond = nullptr;
  EXPECT_EQ(EdsGetChildAtIndex(list, GetParam(), &beyond), kEdsErrInvalidParameter);
  EXPECT_EQ(beyond, nullptr);
}

INSTANTIATE_TEST_SUITE_P(NoneOneTwo, CameraCountTest, ::testing::Values(0, 1, 2));

// openCamera has to come first because it initialises the library. The second camera gets no
// session, so this also shows that EdsGetDeviceInfo works without one, unlike property reads.
TEST_F(ReferencesTest, TwoCamerasAreDistinctAndDescribeThemselves) {
  ASSERT_EQ(EdsSimAttachCameras(2), kEdsOk);
  ASSERT_EQ(EdsSimSetModelName(1, "Second Sim Body"), kEdsOk);
  EdsCameraRef first = openCamera(0);
  EdsCameraListRef list = nullptr;
  ASSERT_EQ(EdsGetCameraList(&list), kEdsOk);
  EdsCameraRef second = nullptr;
  ASSERT_EQ(EdsGetChildAtIndex(list, 1, &second), kEdsOk);
  EXPECT_NE(first, second);
  EdsDeviceInfo info{};
  ASSERT_EQ(EdsGetDeviceInfo(second, &info), kEdsOk);
  EXPECT_STREQ(info.description, "Second Sim Body");
}

// Live references are compared with the number before the stream was made, because initialising
// may leave some of its own. The released stream's old value has to be recognised as dead, both by
// a second release and by other calls.
TEST_F(ReferencesTest, ReleaseFreesAndASecondReleaseIsAnError) {
  ASSERT_EQ(EdsInitializeSDK(), kEdsOk);
  const int before = EdsSimLiveReferenceCount();
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  EXPECT_EQ(EdsSimLiveReferenceCount(), before + 1);
  EXPECT_EQ(EdsSimOpenStreamCount(), 1);
  EXPECT_EQ(EdsRelease(stream), kEdsOk);
  EXPECT_EQ(EdsSimLiveReferenceCount(), before);
  EXPECT_EQ(EdsSimOpenStreamCount(), 0);
  EXPECT_EQ(EdsRelease(stream), kEdsErrInvalidHandle);
  EdsUInt64 length = 0;
  EXPECT_EQ(EdsGetLength(stream, &length), kEdsErrInvalidHandle);
}

// Both calls return the same reference, and each adds one to its count: 2, then 1 after the first
// release, then 0. The list is still held at the end, so holding the list does not keep a camera
// reference alive.
TEST_F(ReferencesTest, ACameraTakenTwiceNeedsTwoReleases) {
  ASSERT_EQ(EdsInitializeSDK(), kEdsOk);
  EdsCameraListRef list = nullptr;
  ASSERT_EQ(EdsGetCameraList(&list), kEdsOk);
  EdsCameraRef first = nullptr;
  EdsCameraRef again = nullptr;
  ASSERT_EQ(EdsGetChildAtIndex(list, 0, &first), kEdsOk);
  ASSERT_EQ(EdsGetChildAtIndex(list, 0, &again), kEdsOk);
  EXPECT_EQ(first, again);
  EXPECT_EQ(EdsRelease(first), kEdsOk);
  EXPECT_EQ(EdsOpenSession(again), kEdsOk);  // still alive: one count left
  EXPECT_EQ(EdsRelease(again), kEdsOk);
  EXPECT_EQ(EdsOpenSession(again), kEdsErrInvalidHandle);
}

// The made-up address was never handed out, so the library has to reject it without reading the
// memory there. Null gets the same error.
TEST_F(ReferencesTest, UnknownAndNullReferencesAreErrors) {
  ASSERT_EQ(EdsInitializeSDK(), kEdsOk);
  const auto madeUp = reinterpret_cast<EdsBaseRef>(static_cast<std::uintptr_t>(0x1234));
  EXPECT_EQ(EdsRelease(madeUp), kEdsErrInvalidHandle);
  EXPECT_EQ(EdsRelease(nullptr), kEdsErrInvalidHandle);
  EXPECT_EQ(EdsOpenSession(madeUp), kEdsErrInvalidHandle);
  EXPECT_EQ(EdsSendCommand(nullptr, kEdsCmdTakePicture, 0), kEdsErrInvalidHandle);
}

// The reference types convert to one another without a cast, so the compiler does not catch a
// mix-up and the library has to check the kind at run time. A live reference of the wrong kind
// gets the same error as a dead one.
TEST_F(ReferencesTest, AReferenceOfTheWrongKindIsAnError) {
  EdsCameraRef camera = openCamera();
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  EdsUInt32 count = 0;
  EXPECT_EQ(EdsGetChildCount(camera, &count), kEdsErrInvalidHandle);
  EXPECT_EQ(EdsSendCommand(stream, kEdsCmdTakePicture, 0), kEdsErrInvalidHandle);
  EXPECT_EQ(EdsDownload(camera, 0, stream), kEdsErrInvalidHandle);
  void* pointer = nullptr;
  EXPECT_EQ(EdsGetPointer(camera, &pointer), kEdsErrInvalidHandle);
  EdsEvfImageRef image = nullptr;
  EXPECT_EQ(EdsCreateEvfImageRef(camera, &image), kEdsErrInvalidHandle);
}

// SetUp resets the library but does not initialise it, so openCamera must not be called here.
TEST_F(ReferencesTest, NothingWorksBeforeInitialisation) {
  EdsCameraListRef list = nullptr;
  EXPECT_EQ(EdsGetCameraList(&list), kEdsErrNotInitialized);
  EdsStreamRef stream = nullptr;
  EXPECT_EQ(EdsCreateMemoryStream(0, &stream), kEdsErrNotInitialized);
  EXPECT_EQ(EdsTerminateSDK(), kEdsErrNotInitialized);
}

TEST_F(ReferencesTest, TerminateInvalidatesEveryReferenceAndClosesStreams) {
  EdsCameraRef camera = openCamera();
  EdsStreamRef stream = nullptr;
  const std::string path = (folder() / "open.bin").string();
  ASSERT_EQ(EdsCreateFileStream(path.c_str(), kEdsFileCreateAlways, kEdsAccessReadWrite, &stream), kEdsOk);
  EXPECT_EQ(EdsSimOpenStreamCount(), 1);
  ASSERT_EQ(EdsTerminateSDK(), kEdsOk);
  EXPECT_EQ(EdsSimLiveReferenceCount(), 0);
  EXPECT_EQ(EdsSimOpenStreamCount(), 0);
  // Initialised again so that the errors below come from the old references and not from a library
  // that is not running.
  ASSERT_EQ(EdsInitializeSDK(), kEdsOk);
  EXPECT_EQ(EdsOpenSession(camera), kEdsErrInvalidHandle);
  EXPECT_EQ(EdsRelease(stream), kEdsErrInvalidHandle);
}

// The reference is still known, but its camera is gone, so the error is kEdsErrDeviceNotFound and
// not kEdsErrInvalidHandle.
TEST_F(ReferencesTest, ADetachedCameraIsNotFound) {
  EdsCameraRef camera = openCamera();
  ASSERT_EQ(EdsSimAttachCameras(0), kEdsOk);
  EdsDeviceInfo info{};
  EXPECT_EQ(EdsGetDeviceInfo(camera, &info), kEdsErrDeviceNotFound);
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsErrDeviceNotFound);
}

}  // namespace
}  // namespace edsdk_test
