// Injected faults surface from the named function, once or always, and only there.
#include "tests/sim/edsdk/EdsTestSupport.h"

namespace edsdk_test {
namespace {

// Everything a call needs, made fresh for each row.
struct World {
  // FaultTest::SetUp fills all of these members, so a row can use whichever it needs without
  // checking for null.
  EdsCameraListRef list = nullptr;
  EdsCameraRef camera = nullptr;
  // Shared by several rows, and also the stream that `image` is built on.
  EdsStreamRef stream = nullptr;
  EdsEvfImageRef image = nullptr;
  // The same reference as `events[0].ref` in the fixture.
  EdsDirectoryItemRef item = nullptr;
  std::string path;
};

// Pairs the name given to the fault injector with a call of that same function. `call` is a plain
// function pointer, so its lambda cannot capture and has to take what it needs from the World.
struct FaultRow {
  const char* function;
  EdsError (*call)(World&);
};

// Names the row in test output.
void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.function; }

// These two do nothing; they give the registering rows a valid function to pass.
EdsError noProgress(EdsUInt32, EdsVoid*, EdsBool*) { return kEdsOk; }
EdsError noEvent(EdsObjectEvent, EdsBaseRef, EdsVoid*) { return kEdsOk; }

// Each call must succeed on a fresh World, because both tests end by expecting kEdsOk. It need not
// succeed twice: the faulted calls before it have no effect, so rows such as EdsRelease,
// EdsTerminateSDK and EdsDeleteDirectoryItem still find their object in place. A row whose call
// needs something more from the World needs it added in FaultTest::SetUp.
const FaultRow kRows[] = {
    {"EdsInitializeSDK", [](World&) { return EdsInitializeSDK(); }},
    {"EdsTerminateSDK", [](World&) { return EdsTerminateSDK(); }},
    {"EdsRelease", [](World& w) { return EdsRelease(w.stream); }},
    {"EdsGetChildCount", [](World& w) { EdsUInt32 n = 0; return EdsGetChildCount(w.list, &n); }},
    {"EdsGetChildAtIndex", [](World& w) { EdsBaseRef c = nullptr; return EdsGetChildAtIndex(w.list, 0, &c); }},
    {"EdsGetPropertySize",
     [](World& w) { EdsDataType t = 0; EdsUInt32 s = 0; return EdsGetPropertySize(w.camera, kEdsPropIsoSpeed, 0, &t, &s); }},
    {"EdsGetPropertyData", [](World& w) { EdsUInt32 v = 0; return EdsGetPropertyData(w.camera, kEdsPropIsoSpeed, 0, 4, &v); }},
    {"EdsSetPropertyData",
     [](World& w) { const EdsUInt32 v = 0x48; return EdsSetPropertyData(w.camera, kEdsPropIsoSpeed, 0, 4, &v); }},
    {"EdsGetPropertyDesc", [](World& w) { EdsPropertyDesc d{}; return EdsGetPropertyDesc(w.camera, kEdsPropIsoSpeed, &d); }},
    {"EdsGetCameraList", [](World&) { EdsCameraListRef l = nullptr; return EdsGetCameraList(&l); }},
    {"EdsGetDeviceInfo", [](World& w) { EdsDeviceInfo i{}; return EdsGetDeviceInfo(w.camera, &i); }},
    {"EdsOpenSession", [](World& w) { return EdsOpenSession(w.camera); }},
    {"EdsSendCommand", [](World& w) { return EdsSendCommand(w.camera, kEdsCmdPressShutterButton, kEdsShutterOff); }},
    {"EdsSetCapacity", [](World& w) { return EdsSetCapacity(w.camera, EdsCapacity{0x7FFFFFFF, 4096, 1}); }},
    {"EdsGetDirectoryItemInfo", [](World& w) { EdsDirectoryItemInfo i{}; return EdsGetDirectoryItemInfo(w.item, &i); }},
    {"EdsDeleteDirectoryItem", [](World& w) { return EdsDeleteDirectoryItem(w.item); }},
    {"EdsDownload", [](World& w) { return EdsDownload(w.item, 4, w.stream); }},
    {"EdsDownloadComplete", [](World& w) { return EdsDownloadComplete(w.item); }},
    {"EdsCreateFileStream",
     [](World& w) { EdsStreamRef s = nullptr; return EdsCreateFileStream(w.path.c_str(), kEdsFileCreateAlways, kEdsAccessReadWrite, &s); }},
    {"EdsCreateMemoryStream", [](World&) { EdsStreamRef s = nullptr; return EdsCreateMemoryStream(0, &s); }},
    {"EdsGetPointer", [](World& w) { void* p = nullptr; return EdsGetPointer(w.stream, &p); }},
    {"EdsGetLength", [](World& w) { EdsUInt64 n = 0; return EdsGetLength(w.stream, &n); }},
    {"EdsSetProgressCallback",
     [](World& w) { return EdsSetProgressCallback(w.stream, &noProgress, kEdsProgressOptionPeriodically, nullptr); }},
    {"EdsCreateEvfImageRef", [](World& w) { EdsEvfImageRef i = nullptr; return EdsCreateEvfImageRef(w.stream, &i); }},
    {"EdsDownloadEvfImage", [](World& w) { return EdsDownloadEvfImage(w.camera, w.image); }},
    {"EdsSetObjectEventHandler",
     [](World& w) { return EdsSetObjectEventHandler(w.camera, kEdsObjectEventAll, &noEvent, nullptr); }},
};

// Runs every row against its own World, built anew for each test, so a row that deletes the item
// or shuts the SDK down cannot disturb another.
class FaultTest : public EdsTest, public ::testing::WithParamInterface<FaultRow> {
 protected:
  // The order matters: opening the camera initializes the SDK, which the later calls need, and the
  // image can only be made once its stream exists.
  void SetUp() override {
    EdsTest::SetUp();
    // Four bytes, to match the size of 4 that the EdsDownload row asks for; a shorter file would
    // make that row fail without a fault.
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4};
    ASSERT_EQ(EdsSimAddCardFile(0, "ITEM.BIN", bytes.data(), bytes.size()), kEdsOk);
    world.camera = openCamera();
    ASSERT_EQ(EdsGetCameraList(&world.list), kEdsOk);
    ASSERT_EQ(EdsCreateMemoryStream(0, &world.stream), kEdsOk);
    ASSERT_EQ(EdsCreateEvfImageRef(world.stream, &world.image), kEdsOk);
    // Without the PC output the EdsDownloadEvfImage row would answer kEdsErrNotReady instead of
    // kEdsOk once its fault is gone.
    const EdsUInt32 pc = kEdsEvfOutputPC;
    ASSERT_EQ(EdsSetPropertyData(world.camera, kEdsPropEvfOutputDevice, 0, 4, &pc), kEdsOk);
    ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "ITEM.BIN"), kEdsOk);
    // The item reference arrives only with the event, so `world.item` cannot be set before this
    // wait succeeds.
    ASSERT_TRUE(pumpUntil([this] { return events.size() == 1; }));
    world.item = events[0].ref;
    world.path = (folder() / "fault.bin").string();
  }

  World world;
};

TEST_P(FaultTest, OnceFailsTheNextCallOnly) {
  // The code is none of the named errors used here, so getting it back shows that the injected
  // value is passed through unchanged.
  ASSERT_EQ(EdsSimFailCall(GetParam().function, 0x0000ABCD, 1), kEdsOk);
  EXPECT_EQ(GetParam().call(world), 0x0000ABCDu);
  // Shows two things: the single fault is used up, and the failed call did not consume or change
  // what the World holds.
  EXPECT_EQ(GetParam().call(world), kEdsOk);
}

TEST_P(FaultTest, AlwaysFailsEveryCallUntilCleared) {
  ASSERT_EQ(EdsSimFailCall(GetParam().function, kEdsErrDeviceBusy, kEdsSimAlways), kEdsOk);
  // Called twice to tell a lasting fault from one that is used up by the first call.
  EXPECT_EQ(GetParam().call(world), kEdsErrDeviceBusy);
  EXPECT_EQ(GetParam().call(world), kEdsErrDeviceBusy);
  EdsSimClearFaults();
  EXPECT_EQ(GetParam().call(world), kEdsOk);
}

// The function name becomes the end of the test's name, so it must be unique among the rows and
// contain only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(EveryFunction, FaultTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.function); });

using FaultSelectionTest = EdsTest;

TEST_F(FaultSelectionTest, ASelectorNarrowsTheFaultToOneCommandOrProperty) {
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  // The selector is a command for EdsSendCommand and a property for EdsGetPropertyData.
  ASSERT_EQ(EdsSimFailCallFor("EdsSendCommand", kEdsCmdTakePicture, kEdsErrDeviceBusy, kEdsSimAlways), kEdsOk);
  ASSERT_EQ(EdsSimFailCallFor("EdsGetPropertyData", kEdsPropFocusInfo, kEdsErrInternal, 1), kEdsOk);
  // Same function as the faulted one but a different command, so it goes through.
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdDoEvfAf, kEdsEvfAfOn), kEdsOk);
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsErrDeviceBusy);
  EdsUInt32 battery = 0;
  // Reading another property must not use up the single fault, which is still waiting for the
  // focus information below.
  EXPECT_EQ(EdsGetPropertyData(camera, kEdsPropBatteryLevel, 0, 4, &battery), kEdsOk);
  EdsFocusInfo info{};
  EXPECT_EQ(EdsGetPropertyData(camera, kEdsPropFocusInfo, 0, sizeof info, &info), kEdsErrInternal);
  // A refused command is still recorded, with the injected result.
  EdsSimCommandRecord record{};
  // Records are numbered from 0, so the latest is at the count minus one.
  ASSERT_EQ(EdsSimGetCommand(EdsSimCommandCount() - 1, &record), kEdsOk);
  EXPECT_EQ(record.command, kEdsCmdTakePicture);
  EXPECT_EQ(record.result, kEdsErrDeviceBusy);
}

TEST_F(FaultSelectionTest, AFaultedCallDoesNothingElse) {
  EdsCameraRef camera = openCamera();
  ASSERT_EQ(EdsSimFailCall("EdsSetPropertyData", kEdsErrDeviceBusy, 1), kEdsOk);
  const EdsUInt32 iso = 0x58;
  EXPECT_EQ(EdsSetPropertyData(camera, kEdsPropIsoSpeed, 0, 4, &iso), kEdsErrDeviceBusy);
  EdsUInt32 current = 0;
  // Asks the simulator directly for the camera's value, without going through the SDK call under
  // test. The check works because the ISO in force at the start is not 0x58.
  ASSERT_EQ(EdsSimGetPropertyValue(0, kEdsPropIsoSpeed, &current), kEdsOk);
  EXPECT_NE(current, iso);
  ASSERT_EQ(EdsSimFailCall("EdsCreateMemoryStream", kEdsErrMemoryAllocationFailed, 1), kEdsOk);
  EdsStreamRef stream = nullptr;
  EXPECT_EQ(EdsCreateMemoryStream(0, &stream), kEdsErrMemoryAllocationFailed);
  // A failed creation leaves the caller's reference as it was, here null.
  EXPECT_EQ(stream, nullptr);
}

TEST_F(FaultSelectionTest, UnknownNamesAndCountsAreRefused) {
  // Faults can be set before EdsInitializeSDK, so no camera is opened here. A misspelled name is
  // an error, which keeps a test from waiting for a fault that can never fire.
  EXPECT_EQ(EdsSimFailCall("EdsNoSuchCall", kEdsErrInternal, 1), kEdsErrInvalidParameter);
  EXPECT_EQ(EdsSimFailCall(nullptr, kEdsErrInternal, 1), kEdsErrInvalidPointer);
  // A count has to be positive or kEdsSimAlways; zero and other negative numbers are refused.
  EXPECT_EQ(EdsSimFailCall("EdsDownload", kEdsErrInternal, 0), kEdsErrInvalidParameter);
  EXPECT_EQ(EdsSimFailCall("EdsDownload", kEdsErrInternal, -2), kEdsErrInvalidParameter);
}

}  // namespace
}  // namespace edsdk_test
