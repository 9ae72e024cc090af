// Commands: the ones the program sends are accepted, others are errors, and every one is
// recorded with its parameter and result.
#include "tests/sim/edsdk/EdsTestSupport.h"

namespace edsdk_test {
namespace {

using CommandsTest = EdsTest;

TEST_F(CommandsTest, TheProgramsCommandsAreAcceptedAndRecordedInOrder) {
  EdsCameraRef camera = openCamera();
  // Cleared after opening, so that record 0 is the first command sent below.
  EdsSimClearRecords();
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdPressShutterButton, kEdsShutterHalfwayNoAF), kEdsOk);
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdPressShutterButton, kEdsShutterOff), kEdsOk);
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdDoEvfAf, kEdsEvfAfOn), kEdsOk);
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdDoEvfAf, kEdsEvfAfOff), kEdsOk);
  const std::vector<std::pair<EdsCameraCommand, EdsInt32>> expected{
      {kEdsCmdPressShutterButton, kEdsShutterHalfwayNoAF},
      {kEdsCmdPressShutterButton, kEdsShutterOff},
      {kEdsCmdDoEvfAf, kEdsEvfAfOn},
      {kEdsCmdDoEvfAf, kEdsEvfAfOff}};
  // Checked first, so that the loop reads only records that exist.
  ASSERT_EQ(EdsSimCommandCount(), static_cast<int>(expected.size()));
  for (std::size_t index = 0; index < expected.size(); ++index) {
    EdsSimCommandRecord record{};
    ASSERT_EQ(EdsSimGetCommand(static_cast<int>(index), &record), kEdsOk);
    // The record holds the camera's index, not its reference.
    EXPECT_EQ(record.camera, 0);
    EXPECT_EQ(record.command, expected[index].first);
    EXPECT_EQ(record.param, expected[index].second);
    EXPECT_EQ(record.result, kEdsOk);
  }
}

TEST_F(CommandsTest, UnknownCommandsAndParametersAreErrors) {
  EdsCameraRef camera = openCamera();
  EXPECT_EQ(EdsSendCommand(camera, 0x7777, 0), kEdsErrCommandUnknown);
  // The command is known here and only the parameter is wrong, which gets its own code.
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdPressShutterButton, 5), kEdsErrInvalidParameter);
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdDoEvfAf, 2), kEdsErrInvalidParameter);
  EdsSimCommandRecord record{};
  // Refused commands are recorded as well, with the error as their result.
  ASSERT_EQ(EdsSimGetCommand(0, &record), kEdsOk);
  EXPECT_EQ(record.command, 0x7777u);
  EXPECT_EQ(record.result, kEdsErrCommandUnknown);
}

TEST_F(CommandsTest, CapacityIsRecorded) {
  EdsCameraRef camera = openCamera();
  ASSERT_EQ(EdsSetCapacity(camera, EdsCapacity{0x7FFFFFFF, 4096, 1}), kEdsOk);
  // Zero bytes per sector is refused, yet the call is still recorded, so the count below is 2.
  EXPECT_EQ(EdsSetCapacity(camera, EdsCapacity{1, 0, 1}), kEdsErrInvalidParameter);
  ASSERT_EQ(EdsSimCapacityCount(), 2);
  EdsSimCapacityRecord record{};
  ASSERT_EQ(EdsSimGetCapacity(0, &record), kEdsOk);
  EXPECT_EQ(record.capacity.freeClusters, 0x7FFFFFFF);
  EXPECT_EQ(record.capacity.bytesPerSector, 4096);
  EXPECT_EQ(record.capacity.reset, 1);
  EXPECT_EQ(record.result, kEdsOk);
}

// A picture is accepted only when two things hold together: kEdsPropSaveTo is set to the host and
// a capacity has been sent. The test adds them one at a time, then takes the first away again.
TEST_F(CommandsTest, TakePictureIsRefusedUntilThePcCanTakeIt) {
  EdsCameraRef camera = openCamera();
  // Factory setting: pictures to the card, no capacity from the PC.
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsErrTakePictureRefused);
  const EdsUInt32 host = kEdsSaveToHost;
  ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropSaveTo, 0, 4, &host), kEdsOk);
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsErrTakePictureRefused);
  ASSERT_EQ(EdsSetCapacity(camera, EdsCapacity{0x7FFFFFFF, 4096, 1}), kEdsOk);
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsOk);
  const EdsUInt32 card = kEdsSaveToCamera;
  ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropSaveTo, 0, 4, &card), kEdsOk);
  // The capacity was sent and not withdrawn, but the picture would go to the card, so the shot is
  // refused again.
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsErrTakePictureRefused);
  // Only the accepted picture arrives.
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 1; }));
  // Four shots were tried and one accepted; a refused one that still posted an event would raise
  // this count.
  EXPECT_EQ(EdsSimObjectEventCount(), 1);
}

}  // namespace
}  // namespace edsdk_test
