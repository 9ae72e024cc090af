// Start-up against a body through libgphoto2: the body found, its name and battery, and every
// list with its current entry as the body reports them.
#include <string>
#include <vector>

#include "tests/real/maid/RealNikonTestSupport.h"
#include "nikon/NikonState.h"

namespace realnikontest {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

TEST_F(RealNikonTest, StartUpFindsTheBodyWithItsNameAndBattery) {
  body->setModelName("Testbody N7");
  body->setBattery(63);
  openCamera();
  ASSERT_EQ(camera->nikonPresent, 1);
  EXPECT_STREQ(camera->cameraName(), "Testbody N7");
  EXPECT_EQ(cameratype, 69u);
  EXPECT_EQ(camera->batteryLevel(), 63);
}

}  // namespace
}  // namespace realnikontest
