// Opening the Canon camera: what is printed, what the camera is told, and what survives a
// failing step.
#include <cstring>
#include <string>

#include "backend/canon/CanonFixture.h"
#include "canon/CanonState.h"
#include "shared/TransferState.h"

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {

// Opens the simulated camera under different conditions and compares the printed text, the debug
// text and the calls the camera received. Simulator settings such as the number of cameras, the
// model name or a failing call come before open(), because construction does all the work under
// test. A missing camera or a failed camera list ends construction early, with canonPresent at 0
// and no commands sent. A failure in one of the later steps is reported, and the remaining steps
// still run. Off Windows, the tests also follow the pump's polling from before the session to
// after it.
class CanonSessionTest : public CanonFixture {};

TEST_F(CanonSessionTest, NoCameraLeavesTheBackEndEmptyWithoutASession) {
  ASSERT_EQ(EdsSimAttachCameras(0), kEdsOk);
  CaptureStdout();
  CanonCamera& canon = open();
  EXPECT_EQ(GetCapturedStdout(), "Getting camera list...\n");
  EXPECT_EQ(debugText(), "Canon constructor called\nno Canon cameras...\n");
  EXPECT_EQ(canon.canonPresent, 0);
  EXPECT_STREQ(canon.modelName, "");
  EXPECT_EQ(canon.camera, nullptr);
  EXPECT_EQ(canon.cameraListCount, 0u);
  // Nothing reached a camera: no shutter commands, no settings, no capacity.
  EXPECT_EQ(EdsSimCommandCount(), 0);
  EXPECT_EQ(EdsSimPropertyWriteCount(), 0);
  EXPECT_EQ(EdsSimCapacityCount(), 0);
}

#if !defined(_WIN32)
// Off Windows the library hands its events over only when asked: the pump asks while the session
// is open, and not before nor after.
TEST_F(CanonSessionTest, ThePumpFetchesTheLibrarysEventsWhileTheSessionIsOpen) {
  ASSERT_FALSE(win32::pumpPollSet());
  open();
  EXPECT_TRUE(win32::pumpPollSet());
  // Removes the text written while opening, so that the comparison below sees the posted event
  // alone.
  run->clearDebug();
  // The event carries no item, so this exercises the path from the library to the handler without
  // starting a download.
  ASSERT_EQ(EdsSimPostObjectEvent(0, 0x0201, nullptr), kEdsOk);
  win32::dispatchPending();  // one turn of the pump
  EXPECT_EQ(debugText(), "handle object event : 0201\nhandle object event called\n");

  // Destroying the camera ends the session and must also take the poll out of the pump, which
  // would otherwise go on asking a closed library for events.
  camera.reset();
  EXPECT_FALSE(win32::pumpPollSet());
}

TEST_F(CanonSessionTest, WithoutACameraThePumpFetchesNothing) {
  ASSERT_EQ(EdsSimAttachCameras(0), kEdsOk);
  open();
  EXPECT_FALSE(win32::pumpPollSet());
}
#endif

TEST_F(CanonSessionTest, OpensAndPreparesTheOnlyCamera) {
  ASSERT_EQ(EdsSimSetModelName(0, "Orrery Q7"), kEdsOk);
  // Read during opening and kept in savedOutputDevice, which the last check compares.
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropEvfOutputDevice, 1), kEdsOk);
  CaptureStdout();
  CanonCamera& canon = open();
  EXPECT_EQ(GetCapturedStdout(), "Getting camera list...\ncamera count is 1\n");
  EXPECT_EQ(debugText(), "Canon constructor called\n");
  EXPECT_EQ(canon.canonPresent, 1);
  EXPECT_STREQ(canon.modelName, "Orrery Q7");
  EXPECT_STREQ(canon.cameraName(), "Orrery Q7");
  EXPECT_EQ(canonWrites(kEdsPropSaveTo), std::vector<EdsUInt32>{kEdsSaveToHost});
  ASSERT_EQ(EdsSimCapacityCount(), 1);
  EdsSimCapacityRecord capacity{};
  EdsSimGetCapacity(0, &capacity);
  // With the computer as save target, the camera needs to be told how much room there is before it
  // will take pictures. The count given is the largest a signed 32-bit value can hold.
  EXPECT_EQ(capacity.capacity.freeClusters, 0x7FFFFFFF);
  EXPECT_EQ(capacity.capacity.bytesPerSector, 4096);
  EXPECT_EQ(capacity.capacity.reset, 1);
  EXPECT_EQ(savedOutputDevice, 1u);
}

TEST_F(CanonSessionTest, TwoCamerasPrintTheCountAndOpenTheFirst) {
  ASSERT_EQ(EdsSimAttachCameras(2), kEdsOk);
  ASSERT_EQ(EdsSimSetModelName(0, "Orrery Q7"), kEdsOk);
  ASSERT_EQ(EdsSimSetModelName(1, "Lumenta 40"), kEdsOk);
  CaptureStdout();
  CanonCamera& canon = open();
  EXPECT_EQ(GetCapturedStdout(), "Getting camera list...\ncamera count is 2\n");
  EXPECT_EQ(canon.canonPresent, 1);
  EXPECT_EQ(canon.cameraListCount, 2u);
  EXPECT_STREQ(canon.modelName, "Orrery Q7");
  // The second camera is listed and counted but must receive no commands.
  for (const EdsSimCommandRecord& record : canonCommands()) EXPECT_EQ(record.camera, 0);
}

TEST_F(CanonSessionTest, DescriptionIsCutTo79Characters) {
  const std::string longName(80, 'k');
  // The name is 79 times k and then Z, 80 characters in all, so a Z in the result would show a cut
  // one place too late.
  ASSERT_EQ(EdsSimSetModelName(0, (longName.substr(0, 79) + "Z").c_str()), kEdsOk);
  CanonCamera& canon = open();
  EXPECT_EQ(std::string(canon.modelName), longName.substr(0, 79));
}

TEST_F(CanonSessionTest, ShutterIsPressedHalfwayAndReleasedOnce) {
  open();
  const std::vector<EdsSimCommandRecord> sent = canonCommands();
  // Asserted before the two records are read by index.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].command, kEdsCmdPressShutterButton);
  EXPECT_EQ(sent[0].param, kEdsShutterHalfwayNoAF);
  EXPECT_EQ(sent[1].command, kEdsCmdPressShutterButton);
  EXPECT_EQ(sent[1].param, kEdsShutterOff);
}

TEST_F(CanonSessionTest, ShutterCommandsComeBeforeTheHandlerIsRegistered) {
  // With every one of these steps failing, the order of their messages is the order of the calls.
  EdsSimFailCallFor("EdsSendCommand", kEdsCmdPressShutterButton, kEdsErrDeviceBusy, kEdsSimAlways);
  EdsSimFailCall("EdsSetObjectEventHandler", kEdsErrInternal, 1);
  CaptureStdout();
  open();
  // The shutter failure is set for every call, so the halfway press and the release both report.
  // The release is therefore tried even when the press failed, and the handler comes after both.
  EXPECT_EQ(GetCapturedStdout(),
            "Getting camera list...\ncamera count is 1\nFailed to halfway err\nFailed to off err\n"
            "can't hookup handle routine\n");
}

TEST_F(CanonSessionTest, FailedCameraListEndsConstruction) {
  // Unlike the later steps, this one ends construction: no camera count is printed, no model name
  // is read and no command is sent.
  EdsSimFailCall("EdsGetCameraList", kEdsErrInternal, 1);
  CaptureStdout();
  CanonCamera& canon = open();
  EXPECT_EQ(GetCapturedStdout(), "Getting camera list...\ncan't get camera list...\n");
  EXPECT_EQ(canon.canonPresent, 0);
  EXPECT_STREQ(canon.modelName, "");
  EXPECT_EQ(EdsSimCommandCount(), 0);
}

// One opening step that is made to fail. The selector picks the call by its command or property
// where a function is used for several purposes; kEdsSimAnySelector stands for functions that need
// no such choice.
struct FailingStep {
  const char* name;
  const char* function;
  EdsUInt32 selector;
  const char* message;
};

class CanonSessionStepTest : public CanonFixture, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(CanonSessionStepTest, WritesItsMessageAndGoesOn) {
  const FailingStep& step = GetParam();
  // Fails a single call. In the Halfway case the press fails and the release, sent with the same
  // command, goes through, so one message is expected.
  ASSERT_EQ(EdsSimFailCallFor(step.function, step.selector, kEdsErrDeviceBusy, 1), kEdsOk);
  // A value to recognise: finding 3 in savedOutputDevice shows that the device was still read
  // despite the failed step.
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropEvfOutputDevice, 3), kEdsOk);
  CaptureStdout();
  CanonCamera& canon = open();
  EXPECT_EQ(GetCapturedStdout(), std::string("Getting camera list...\ncamera count is 1\n") + step.message + "\n");
  EXPECT_EQ(canon.canonPresent, 1);
  // Every later step still ran (failed calls are recorded too).
  EXPECT_EQ(EdsSimCommandCount(), 2);
  EXPECT_EQ(canonWrites(kEdsPropSaveTo).size(), 1u);
  EXPECT_EQ(EdsSimCapacityCount(), 1);
  EXPECT_EQ(savedOutputDevice, 3u);
}

// The rows cover the shutter, the event handler, the save target and the host capacity, one
// failure to a run, so each message can be tied to its own step.
INSTANTIATE_TEST_SUITE_P(
    Steps, CanonSessionStepTest,
    ::testing::Values(
        FailingStep{"Halfway", "EdsSendCommand", kEdsCmdPressShutterButton, "Failed to halfway err"},
        FailingStep{"Handler", "EdsSetObjectEventHandler", kEdsSimAnySelector, "can't hookup handle routine"},
        FailingStep{"SaveTo", "EdsSetPropertyData", kEdsPropSaveTo, "can't setup saveto target to host"},
        FailingStep{"Capacity", "EdsSetCapacity", kEdsSimAnySelector, "can't setup host capacity"}),
    [](const ::testing::TestParamInfo<FailingStep>& info) { return info.param.name; });

}  // namespace
