// Live view frames with the focus frame, and the autofocus run.
#include <string>

#include "canon/CanonState.h"
#include "real/edsdk/CanonBodyFixture.h"
#include "shared/TransferState.h"
#include "sim/ptp/canon/CanonPersonality.h"

namespace {

using namespace ptpsim::canon;

class CanonGphotoLiveViewTest : public CanonBodyFixture {
 protected:
  void fetch() {
    if (liveViewStream != nullptr) EdsRelease(liveViewStream);
    liveViewStream = nullptr;
    camera->fetchLiveViewImage();
  }
  std::string frame() const {
    return std::string(reinterpret_cast<const char*>(camera->liveViewBuffer), camera->liveViewSize);
  }
};

TEST_F(CanonGphotoLiveViewTest, FramesAreJpegsWhileThePcIsAnOutputDevice) {
  CanonCamera& canon = open();
  canon.startLiveView();
  EXPECT_EQ(bodyValue(prop::EVFOutputDevice) & kOutputPC, kOutputPC);
  fetch();
  ASSERT_GT(canon.liveViewSize, 0u);
  EXPECT_TRUE(isWholeJpeg(frame()));
  EXPECT_EQ(evfCoordWidth, 6000);
  EXPECT_EQ(evfCoordHeight, 4000);
  EXPECT_EQ(evfZoomWidth, 6000);
  EXPECT_EQ(afFrameValid, 0);  // nothing focused yet

  canon.stopLiveView();
  EXPECT_EQ(bodyValue(prop::EVFOutputDevice), 0);
}

TEST_F(CanonGphotoLiveViewTest, WithoutThePcAsOutputDeviceNoFrameComes) {
  CanonCamera& canon = open();
  fetch();
  EXPECT_EQ(canon.liveViewSize, 0u);
  // Ten attempts 250 ms apart, then one more pause.
  EXPECT_EQ(run->sleeps().size(), 10u);
  // The library did not switch the PC on by itself.
  EXPECT_EQ(bodyValue(prop::EVFOutputDevice), 0);
}

TEST_F(CanonGphotoLiveViewTest, AfterAutofocusTheFocusFrameIsThePointInFocus) {
  CanonCamera& canon = open();
  canon.startLiveView();
  canon.autoFocus();
  EXPECT_EQ(debugText().find("auto focus"), std::string::npos) << debugText();
  // The focus information arrives with the body's next event list.
  ASSERT_TRUE(pumpUntil([&] {
    fetch();
    return afFrameValid == 1;
  }));
  // The middle point of the 3 x 3 grid: 400 x 400 around the middle of 6000 x 4000.
  EXPECT_EQ(afFrameLeft, 2800);
  EXPECT_EQ(afFrameRight, 3200);
  EXPECT_EQ(afFrameTop, 1800);
  EXPECT_EQ(afFrameBottom, 2200);
  EXPECT_TRUE(body->body().withCore(
      [](ptpsim::Core& core) { return static_cast<ptpsim::CanonPersonality&>(core.personality()).focused(); }));
}

}  // namespace
