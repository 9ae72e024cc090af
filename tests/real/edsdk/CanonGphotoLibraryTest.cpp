// The libgphoto2 Canon library's own contract, through the interface functions alone: events
// only inside EdsGetEvent on the caller's thread, downloads in pieces with progress, the card's
// copy kept until the transfer is complete, references and states refused as they should be.
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/real/edsdk/CanonBodyFixture.h"

namespace {

// One call of the object event handler. The item is a reference the test now holds, so a test that
// reads it also releases it.
struct Announced {
  EdsObjectEvent event = 0;
  EdsBaseRef item = nullptr;
  std::thread::id thread;
};

std::vector<Announced> announced;  // the test's thread only

// Records the thread the call came in on, so a test can compare it with its own. It does not
// release the item, which stays usable after the handler has returned.
EdsError EDSAPI noteObjectEvent(EdsObjectEvent event, EdsBaseRef item, EdsVoid*) {
  announced.push_back({event, item, std::this_thread::get_id()});
  return kEdsOk;
}

std::vector<EdsUInt32> progressSeen;

// Leaves the cancel flag untouched, so the download runs to its end.
EdsError EDSAPI noteProgress(EdsUInt32 percent, EdsVoid*, EdsBool*) {
  progressSeen.push_back(percent);
  return kEdsOk;
}

class CanonGphotoLibraryTest : public CanonBodyFixture {
 protected:
  // The two global lists outlive a test, so they are emptied here. The session stays closed on
  // purpose: some tests check what is refused before it opens, and one registers a different
  // handler.
  void SetUp() override {
    CanonBodyFixture::SetUp();
    announced.clear();
    progressSeen.clear();
    ASSERT_EQ(EdsInitializeSDK(), kEdsOk);
    EdsCameraListRef list = nullptr;
    ASSERT_EQ(EdsGetCameraList(&list), kEdsOk);
    EdsUInt32 count = 0;
    ASSERT_EQ(EdsGetChildCount(list, &count), kEdsOk);
    ASSERT_EQ(count, 1u);
    ASSERT_EQ(EdsGetChildAtIndex(list, 0, &cameraRef), kEdsOk);
    // The camera reference is used long after this, so it must not depend on the list staying
    // alive.
    EdsRelease(list);
  }
  // Runs EdsTerminateSDK whatever the test did, which is why tests that end the library themselves
  // start it again.
  void TearDown() override {
    EdsTerminateSDK();
    CanonBodyFixture::TearDown();
  }
  // A failed ASSERT in this helper leaves only the helper; the calling test carries on with its
  // next line.
  void openSession() {
    ASSERT_EQ(EdsOpenSession(cameraRef), kEdsOk);
    ASSERT_EQ(EdsSetObjectEventHandler(cameraRef, kEdsObjectEventAll, &noteObjectEvent, nullptr), kEdsOk);
  }
  // The target decides how a new file is announced: kEdsSaveToHost gives DirItemRequestTransfer,
  // kEdsSaveToCamera gives DirItemCreated.
  void setSaveTo(EdsUInt32 target) {
    ASSERT_EQ(EdsSetPropertyData(cameraRef, kEdsPropSaveTo, 0, sizeof target, &target), kEdsOk);
  }
  // Calls EdsGetEvent until a file is announced.
  bool awaitAnnouncement(std::size_t count = 1) {
    // 500 turns with a 10 ms pause wait at least 5 seconds before giving up. The count covers
    // everything announced since SetUp, not just new files.
    for (int turn = 0; turn < 500 && announced.size() < count; ++turn) {
      EdsGetEvent();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return announced.size() >= count;
  }
  // Returns a copy, empty if the body has no such file or no bytes for it. The download test takes
  // it before EdsDownloadComplete, while the card still has the file.
  std::vector<std::uint8_t> bodyBytes(const std::string& name) {
    for (const ptpsim::StoredObject& object : body->body().objects())
      if (object.name == name && object.bytes) return *object.bytes;
    return {};
  }

  EdsCameraRef cameraRef = nullptr;
};

TEST_F(CanonGphotoLibraryTest, AFileIsAnnouncedOnlyInsideEdsGetEventOnTheCallersThread) {
  openSession();
  setSaveTo(kEdsSaveToHost);
  ASSERT_EQ(EdsSendCommand(cameraRef, kEdsCmdTakePicture, 0), kEdsOk);
  // The picture is on the card by now; nothing reaches the handler while the program does not ask.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(announced.empty());
  ASSERT_TRUE(awaitAnnouncement());
  EXPECT_EQ(announced[0].event, kEdsObjectEventDirItemRequestTransfer);
  EXPECT_EQ(announced[0].thread, std::this_thread::get_id());
  EdsRelease(announced[0].item);
}

// The handler of the first file asks for the next events from inside itself.
int nestingDepth = 0;
// The nesting depth at the entry of each handler call, in the order of the calls.
std::vector<int> depthsSeen;

// The depth check limits the nesting to one level. For two files, the first call notes depth 0,
// raises it to 1 and asks again; the second call arrives inside that, notes 1 and returns without
// asking. If the outer call delivered both files itself, the depths would be 0, 0.
EdsError EDSAPI noteAndAskAgain(EdsObjectEvent event, EdsBaseRef item, EdsVoid* context) {
  depthsSeen.push_back(nestingDepth);
  noteObjectEvent(event, item, context);
  if (nestingDepth == 0) {
    ++nestingDepth;
    EdsGetEvent();
    --nestingDepth;
  }
  return kEdsOk;
}

TEST_F(CanonGphotoLibraryTest, ANestedCallTakesTheNextEventsInOrder) {
  setBodyValue(ptpsim::canon::prop::ImageFormat, ptpsim::canon::kRawAndLargeFineJpeg);
  // openSession is not used here because it would register the plain handler.
  ASSERT_EQ(EdsOpenSession(cameraRef), kEdsOk);
  ASSERT_EQ(EdsSetObjectEventHandler(cameraRef, kEdsObjectEventAll, &noteAndAskAgain, nullptr), kEdsOk);
  setSaveTo(kEdsSaveToHost);
  // SetUp does not empty this list.
  depthsSeen.clear();
  ASSERT_EQ(EdsSendCommand(cameraRef, kEdsCmdTakePicture, 0), kEdsOk);
  // Both files of the shot are announced before the program asks.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A single call without a waiting loop: the second file can only come through the call nested in
  // the handler.
  EdsGetEvent();
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(depthsSeen, (std::vector<int>{0, 1}));
  std::vector<std::string> names;
  for (const Announced& file : announced) {
    EdsDirectoryItemInfo info = {};
    ASSERT_EQ(EdsGetDirectoryItemInfo(file.item, &info), kEdsOk);
    names.push_back(info.fileName);
    EdsRelease(file.item);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"IMG_0001.CR2", "IMG_0001.JPG"}));
}

TEST_F(CanonGphotoLibraryTest, ADownloadComesInPiecesWithProgressAndTheCardKeepsItsCopyUntilComplete) {
  // A RAW file of more than one piece (1 MiB).
  setBodyValue(ptpsim::canon::prop::ImageFormat, ptpsim::canon::kRaw);
  openSession();
  setSaveTo(kEdsSaveToHost);
  ASSERT_EQ(EdsSendCommand(cameraRef, kEdsCmdTakePicture, 0), kEdsOk);
  ASSERT_TRUE(awaitAnnouncement());
  EdsDirectoryItemRef item = announced[0].item;
  EdsDirectoryItemInfo info = {};
  ASSERT_EQ(EdsGetDirectoryItemInfo(item, &info), kEdsOk);
  EXPECT_STREQ(info.fileName, "IMG_0001.CR2");
  const std::vector<std::uint8_t> made = bodyBytes("IMG_0001.CR2");
  ASSERT_EQ(info.size, made.size());
  // 1u << 20 is 1 MiB, the size of a piece. A smaller file would come in one piece and the
  // progress checks below would prove nothing.
  ASSERT_GT(made.size(), 1u << 20);

  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  ASSERT_EQ(EdsSetProgressCallback(stream, &noteProgress, kEdsProgressOptionPeriodically, nullptr), kEdsOk);
  ASSERT_EQ(EdsDownload(item, info.size, stream), kEdsOk);
  EdsVoid* pointer = nullptr;
  EdsUInt64 length = 0;
  ASSERT_EQ(EdsGetPointer(stream, &pointer), kEdsOk);
  ASSERT_EQ(EdsGetLength(stream, &length), kEdsOk);
  ASSERT_EQ(length, made.size());
  // The lengths were asserted equal just before, so the comparison stays inside both buffers.
  EXPECT_EQ(std::memcmp(pointer, made.data(), made.size()), 0);
  ASSERT_GE(progressSeen.size(), 2u);
  // Equal neighbours pass as well: two pieces may report the same percentage, but it may not fall.
  EXPECT_TRUE(std::is_sorted(progressSeen.begin(), progressSeen.end()));
  EXPECT_EQ(progressSeen.back(), 100u);

  // EdsDownload alone leaves the card's copy in place; the delete comes with EdsDownloadComplete.
  EXPECT_EQ(bodyFiles(), std::vector<std::string>{"IMG_0001.CR2"});
  EXPECT_EQ(EdsDownloadComplete(item), kEdsOk);
  EXPECT_TRUE(bodyFiles().empty());
  EdsRelease(stream);
  EdsRelease(item);
}

TEST_F(CanonGphotoLibraryTest, APictureForTheCardStaysThereUntilDeleted) {
  openSession();
  setSaveTo(kEdsSaveToCamera);
  ASSERT_EQ(EdsSendCommand(cameraRef, kEdsCmdTakePicture, 0), kEdsOk);
  ASSERT_TRUE(awaitAnnouncement());
  EXPECT_EQ(announced[0].event, kEdsObjectEventDirItemCreated);
  // The same call that empties the card for a picture meant for the host succeeds here and deletes
  // nothing.
  EXPECT_EQ(EdsDownloadComplete(announced[0].item), kEdsOk);
  EXPECT_EQ(bodyFiles(), std::vector<std::string>{"IMG_0001.JPG"});
  EXPECT_EQ(EdsDeleteDirectoryItem(announced[0].item), kEdsOk);
  EXPECT_TRUE(bodyFiles().empty());
  // The reference outlives the file it named and still has to be released.
  EdsRelease(announced[0].item);
}

// The first two calls must come before openSession, as they check the refusal without a session.
// The later property and command checks need it open, or they would get that same error instead of
// their own.
TEST_F(CanonGphotoLibraryTest, StatesAndReferencesAreChecked) {
  EdsUInt32 value = 0;
  EXPECT_EQ(EdsGetPropertyData(cameraRef, kEdsPropIsoSpeed, 0, sizeof value, &value), kEdsErrSessionNotOpen);
  EXPECT_EQ(EdsSendCommand(cameraRef, kEdsCmdTakePicture, 0), kEdsErrSessionNotOpen);
  openSession();
  EXPECT_EQ(EdsGetPropertyData(cameraRef, kEdsPropIsoSpeed, 0, sizeof value, &value), kEdsOk);
  EXPECT_EQ(value, 0x48u);
  // The property takes four bytes, so a size of 2 is refused rather than filled in part.
  EXPECT_EQ(EdsGetPropertyData(cameraRef, kEdsPropIsoSpeed, 0, 2, &value), kEdsErrWrongPropertySize);
  EXPECT_EQ(EdsGetPropertyData(cameraRef, 0x1234, 0, sizeof value, &value), kEdsErrPropertyUnavailable);
  const EdsUInt32 notListed = 0x83;  // ISO 16000, not among the body's values
  // Checks only that the value is refused, not with which error.
  EXPECT_NE(EdsSetPropertyData(cameraRef, kEdsPropIsoSpeed, 0, sizeof notListed, &notListed), kEdsOk);
  EXPECT_EQ(EdsSendCommand(cameraRef, 0x77, 0), kEdsErrCommandUnknown);
  EXPECT_EQ(EdsSendCommand(cameraRef, kEdsCmdPressShutterButton, 2), kEdsErrInvalidParameter);
  EdsUInt32 count = 0;
  EXPECT_EQ(EdsGetChildCount(cameraRef, &count), kEdsErrInvalidHandle);
  // The address of a local variable is no reference the library handed out, and the library has to
  // notice that.
  EXPECT_EQ(EdsRelease(reinterpret_cast<EdsBaseRef>(&count)), kEdsErrInvalidHandle);
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateFileStream((workDir / "x").c_str(), kEdsFileCreateAlways, kEdsAccessReadWrite, &stream), kEdsOk);
  EdsVoid* pointer = nullptr;
  // A file stream has no memory block to point to, unlike the memory stream of the download test.
  EXPECT_EQ(EdsGetPointer(stream, &pointer), kEdsErrInvalidParameter);
  EdsRelease(stream);
}

TEST_F(CanonGphotoLibraryTest, ARemovedBodyAnswersDeviceNotFoundAndTheEndKeepsStandardInput) {
  openSession();
  body->body().remove();
  EXPECT_EQ(EdsSendCommand(cameraRef, kEdsCmdTakePicture, 0), kEdsErrDeviceNotFound);
  EdsUInt32 value = 0;
  EXPECT_EQ(EdsGetPropertyData(cameraRef, kEdsPropIsoSpeed, 0, sizeof value, &value), kEdsErrDeviceNotFound);
  // Ending the library must succeed even though the session was open when the body went.
  EXPECT_EQ(EdsTerminateSDK(), kEdsOk);
  // fcntl returns -1 for a closed descriptor, so this shows that descriptor 0 is still open after
  // the library has ended.
  EXPECT_NE(fcntl(0, F_GETFD), -1);
  EXPECT_EQ(EdsInitializeSDK(), kEdsOk);  // for TearDown
}

TEST_F(CanonGphotoLibraryTest, NothingIsAnsweredBeforeTheLibraryStarts) {
  // SetUp has already started the library, so it is ended first to reach the state under test.
  EdsTerminateSDK();
  EdsCameraListRef list = nullptr;
  EXPECT_EQ(EdsGetCameraList(&list), kEdsErrNotInitialized);
  EXPECT_EQ(EdsGetEvent(), kEdsErrNotInitialized);
  // Gives the EdsTerminateSDK in TearDown a running library to end.
  EXPECT_EQ(EdsInitializeSDK(), kEdsOk);
}

}  // namespace
