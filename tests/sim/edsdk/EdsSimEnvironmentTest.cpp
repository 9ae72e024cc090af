// Environment variables choose the cameras for a person running the program by hand. The
// library reads them when it is first used, so this executable sets them before any call.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/Environment.h"

#include "edsdk/EdsApi.h"
#include "sim/edsdk/EdsSim.h"

namespace {

TEST(EnvironmentTest, ChoosesCamerasModelBatteryAndTiming) {
  testsupport::setEnvironment("VENDRASKO_CANON_CAMERAS", "2");
  testsupport::setEnvironment("VENDRASKO_CANON_MODEL", "Hand Test Body");
  testsupport::setEnvironment("VENDRASKO_CANON_BATTERY", "AC");
  testsupport::setEnvironment("VENDRASKO_CANON_NO_DELAYS", "1");
  ASSERT_EQ(EdsInitializeSDK(), kEdsOk);
  EdsCameraListRef list = nullptr;
  ASSERT_EQ(EdsGetCameraList(&list), kEdsOk);
  EdsUInt32 count = 0;
  ASSERT_EQ(EdsGetChildCount(list, &count), kEdsOk);
  EXPECT_EQ(count, 2u);
  EdsCameraRef camera = nullptr;
  ASSERT_EQ(EdsGetChildAtIndex(list, 0, &camera), kEdsOk);
  EdsDeviceInfo info{};
  ASSERT_EQ(EdsGetDeviceInfo(camera, &info), kEdsOk);
  EXPECT_STREQ(info.description, "Hand Test Body");
  ASSERT_EQ(EdsOpenSession(camera), kEdsOk);
  EdsUInt32 battery = 0;
  ASSERT_EQ(EdsGetPropertyData(camera, kEdsPropBatteryLevel, 0, 4, &battery), kEdsOk);
  EXPECT_EQ(battery, kEdsBatteryOnMains);
  EdsSimTiming timing{};
  ASSERT_EQ(EdsSimGetTiming(&timing), kEdsOk);
  EXPECT_EQ(timing.exposureMicros, 0u);
  EXPECT_EQ(timing.transferBytesPerSecond, 0u);
  EXPECT_EQ(timing.liveViewWarmupFrames, 0u);

  // A test reset forgets the environment.
  EdsSimReset();
  EXPECT_EQ(EdsSimAttachedCameras(), 1);
  ASSERT_EQ(EdsSimGetTiming(&timing), kEdsOk);
  EXPECT_GT(timing.exposureMicros, 0u);
}

}  // namespace
