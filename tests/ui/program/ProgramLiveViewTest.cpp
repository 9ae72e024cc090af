// Live view: the frames in Form2, the focus frame drawn over them where and in the colour the
// camera says, the ways it ends, and frames that cannot be fetched or decoded.
#include "canon/CanonState.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"
#include "ui/support/DialogRecorder.h"

namespace {

// Thresholds rather than an exact colour, so a slightly blended lime still counts. The red limit
// of 60 lies far below the 165 that isLightGrey demands, so no pixel can pass both tests.
bool isLime(QRgb pixel) { return qGreen(pixel) >= 200 && qRed(pixel) <= 60 && qBlue(pixel) <= 60; }

bool isLightGrey(QRgb pixel) {
  for (int channel : {qRed(pixel), qGreen(pixel), qBlue(pixel)})
    if (channel < 165) return false;
  // Neighbouring channels may differ by up to 52, which lets a faint tint through: 170, 200, 210
  // passes, while 170, 240, 170 fails because green stands 70 above red.
  return std::abs(qRed(pixel) - qGreen(pixel)) <= 52 && std::abs(qGreen(pixel) - qBlue(pixel)) <= 52;
}

// The tests configure the simulated camera, run the loop through runLiveView, then compare
// painted() with paintedPlainFrame(): the pixels that differ are the focus frame.
class LiveView : public ProgramTest {
 protected:
  // The frame last shown, decoded afresh from the bytes the camera delivered into `bitmap`, as
  // the window decodes frames for its control.
  static void loadLastFrame(TBitmap* bitmap) {
    TMemoryStream stream;
    stream.Write(theCamera->getLiveViewBuffer(), theCamera->getLiveViewSize());
    // Writing leaves the position at the end of the stream, so it goes back to 0 for the decoder
    // to find the frame's first byte.
    stream.Position = 0;
    bitmap->LoadLiveViewFrame(&stream, Form2->Image1->Width, Form2->Image1->Height);
  }
  static QImage plainFrame() {
    TBitmap frame;
    loadLastFrame(&frame);
    return frame.image();
  }
  // A reference into the control's own bitmap, not a copy, so a test that compares passes keeps
  // the cacheKey instead of the reference.
  static const QImage& shownFrame() { return Form2->Image1->Bitmap->image(); }
  // The live view control as it paints itself.
  static QImage painted() {
    // RGB32 gives every grab the same pixel layout with opaque alpha, so pixels of two grabs can
    // be compared as plain numbers.
    return Form2->Image1->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The control as it paints the last frame without its focus frame (the frame stays in it).
  static QImage paintedPlainFrame() {
    // This overwrites the bitmap in the control, so a test must grab painted() first; afterwards
    // the focus frame is gone from it.
    loadLastFrame(Form2->Image1->Bitmap);
    return painted();
  }

  // One focus point in focus (state 1) or not (state 2) with these edges.
  static void setCanonFocus(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                            std::uint32_t focusState) {
    EdsFocusInfo info{};
    info.pointCount = 1;
    info.points[0].valid = 1;
    info.points[0].selected = 1;
    info.points[0].focusState = focusState;
    info.points[0].rect = {left, top, right - left, bottom - top};
    // A failed assertion here returns from this helper only; the calling test runs on with the
    // focus info it had before.
    ASSERT_EQ(EdsSimSetFocusInfo(0, &info), 0);
  }

  // The header gets a size but no position, since the program centres this frame on the control.
  // State 2 is drawn as in focus, state 0 as out of focus.
  void setNikonFocus(std::uint16_t width, std::uint16_t height, std::int32_t focusState) {
    const MaidSimLiveViewHeader header{1, 1, 1, 1, width, height, focusState};
    nikon.SetLiveViewHeader(&header);
  }
};

TEST_F(LiveView, RunsUntilItsButtonIsClickedAgain) {
  attach(1, false);
  start();
  // The callback runs inside the loop, while the handler of the first click has not yet returned.
  // The click at pass 3 is therefore nested in it and only makes the loop stop, so no pass 4
  // follows.
  const int passes = runLiveView([&](int pass) {
    EXPECT_EQ(liveViewOn, 1);
    EXPECT_EQ(Form1->LiveView->Color.get(), claLightslategray);
    EXPECT_TRUE(Form2->Visible.get());
    EXPECT_EQ(Form2->Left.get(), 5);
    EXPECT_EQ(Form2->Top.get(), Form1->Top.get());
    EXPECT_EQ(shownFrame().size(), QSize(960, 640));
    if (pass == 3) click(Form1->LiveView);
  });
  EXPECT_EQ(passes, 3) << "the first click's loop ended after the pass of the second click";
  EXPECT_EQ(liveViewOn, 0);
  EXPECT_FALSE(Form2->Visible.get());
  EXPECT_EQ(Form1->LiveView->Color.get(), claChartreuse);
  // The start value 1234 shows up in the comparison below if the property read fails and leaves
  // the variable untouched.
  EdsUInt32 device = 1234;
  EdsSimGetPropertyValue(0, kEdsPropEvfOutputDevice, &device);
  EXPECT_EQ(device, savedOutputDevice) << "the output device saved at start-up is back";
  EXPECT_FALSE(shownFrame().isNull()) << "the last frame stays in the hidden window";
}

// Coordinates 6000 x 4000 on a 640 x 360 control; edges 2710, 3310, 1810, 2210 give the control
// rectangle 289, 162, 353, 198, whose four sides the control shows one pixel wide.
TEST_F(LiveView, CanonFocusFrameFallsOnTheControlPixelsTheCameraCoordinatesGive) {
  attach(1, false);
  ASSERT_EQ(EdsSimSetEvfCoordinates(0, EdsSize{6000, 4000}, EdsRect{0, 0, 6000, 4000}), 0);
  setCanonFocus(2710, 1810, 3310, 2210, 1);
  start();
  runLiveView([&](int) { click(Form1->LiveView); });

  EXPECT_EQ(afFrameValid, 1);
  const QImage shown = painted();
  const QImage plain = paintedPlainFrame();
  const std::vector<QPoint> changed = differingPixels(shown, plain);
  ASSERT_FALSE(changed.empty()) << "no focus frame drawn";
  // The scaled coordinates are cut, not rounded: 2710 * 640 / 6000 = 289.07 gives 289, and 1810 *
  // 360 / 4000 = 162.9 gives 162, where rounding would give 163. QRect built from two points
  // includes both corners, so the frame covers 65 x 37 pixels.
  EXPECT_EQ(boundingBox(changed), QRect(QPoint(289, 162), QPoint(353, 198)));
  for (const QPoint side : {QPoint(289, 180), QPoint(353, 180), QPoint(320, 162), QPoint(320, 198)})
    EXPECT_TRUE(isLime(shown.pixel(side))) << side.x() << ", " << side.y();
  // One pixel inside the left side, and in the next line one below the top side, the picture must
  // already be the plain one.
  EXPECT_EQ(shown.pixel(290, 180), plain.pixel(290, 180)) << "sides are one pixel wide";
  EXPECT_EQ(shown.pixel(320, 163), plain.pixel(320, 163)) << "sides are one pixel wide";
  EXPECT_EQ(shown.pixel(320, 180), plain.pixel(320, 180)) << "the inside is not filled";
}

// Focus frame 65 x 40 on a 640 x 360 control: 288, 160, 352, 200 around the centre 320, 180,
// also where the 640 x 424 frame is shown on fewer rows than it has.
TEST_F(LiveView, NikonFocusFrameIsCentredOnTheControl) {
  attach(0, true);
  setNikonFocus(65, 40, 2);
  start();
  runLiveView([&](int) { click(Form1->LiveView); });

  EXPECT_EQ(evfZoomWidth, 65);
  EXPECT_EQ(evfZoomHeight, 40);
  const QImage shown = painted();
  const QImage plain = paintedPlainFrame();
  const std::vector<QPoint> changed = differingPixels(shown, plain);
  ASSERT_FALSE(changed.empty()) << "no focus frame drawn";
  // Half the size is taken in whole pixels on both sides of the centre: 65 / 2 = 32 gives 288 and
  // 352, 40 / 2 = 20 gives 160 and 200. With both edges drawn, the 40 rows asked for cover 41.
  EXPECT_EQ(boundingBox(changed), QRect(QPoint(288, 160), QPoint(352, 200)));
  for (const QPoint side : {QPoint(288, 180), QPoint(352, 180), QPoint(320, 160), QPoint(320, 200)})
    EXPECT_TRUE(isLime(shown.pixel(side))) << side.x() << ", " << side.y();
  EXPECT_EQ(shown.pixel(320, 180), plain.pixel(320, 180)) << "the inside is not filled";
}

TEST_F(LiveView, AFrameOutOfFocusIsLightGrey) {
  attach(0, true);
  setNikonFocus(65, 40, 0);
  start();
  runLiveView([&](int) { click(Form1->LiveView); });
  // The flag tells focus, not whether a frame is drawn: it is 0 here, yet the four sides below
  // must be painted.
  EXPECT_EQ(afFrameValid, 0);
  const QImage shown = painted();
  for (const QPoint side : {QPoint(288, 180), QPoint(352, 180), QPoint(320, 160), QPoint(320, 200)}) {
    EXPECT_TRUE(isLightGrey(shown.pixel(side))) << std::hex << shown.pixel(side);
    EXPECT_FALSE(isLime(shown.pixel(side)));
  }
}

TEST_F(LiveView, CanonFrameOutOfFocusIsLightGreyWhereTheLastFocusedPointWas) {
  attach(1, false);
  ASSERT_EQ(EdsSimSetEvfCoordinates(0, EdsSize{6000, 4000}, EdsRect{0, 0, 6000, 4000}), 0);
  setCanonFocus(2710, 1810, 3310, 2210, 1);
  start();
  // Pass 1 has already painted the focused frame when the callback runs, so the change to state 2
  // shows from pass 2 on. The same edges are set both times, so the pixel 320, 162 lies on the top
  // side in both colours.
  runLiveView([&](int pass) {
    if (pass == 1) {
      EXPECT_TRUE(isLime(painted().pixel(320, 162)));
      setCanonFocus(2710, 1810, 3310, 2210, 2);
    } else {
      click(Form1->LiveView);
    }
  });
  EXPECT_EQ(afFrameValid, 0);
  EXPECT_TRUE(isLightGrey(painted().pixel(320, 162))) << std::hex << painted().pixel(320, 162);
}

// Before the camera reports its coordinate system there is no focus frame to place.
TEST_F(LiveView, CanonFrameWithoutCoordinatesIsShownWithoutAFocusFrame) {
  attach(1, false);
  // The failure is set for every read, not just the first, so the coordinates stay unknown however
  // many passes run.
  ASSERT_EQ(EdsSimFailCallFor("EdsGetPropertyData", kEdsPropEvfCoordinateSystem, kEdsErrPropertyUnavailable,
                              kEdsSimAlways),
            0);
  setCanonFocus(2710, 1810, 3310, 2210, 1);
  start();
  runLiveView([&](int) { click(Form1->LiveView); });
  EXPECT_EQ(evfCoordWidth, 0);
  // plainFrame() decodes into a bitmap of its own and leaves the control alone, so any focus frame
  // drawn into the shown picture would make the two images differ.
  EXPECT_EQ(shownFrame(), plainFrame());
}

TEST_F(LiveView, AFailedCanonFetchShowsNothingNew) {
  attach(1, false);
  start();
  qint64 firstFrame = 0;
  const int passes = runLiveView([&](int pass) {
    if (pass == 1) {
      // QImage's cacheKey changes when the image is replaced or modified. An equal key at pass 2
      // proves that nothing was decoded again, which comparing pixels could not show if both
      // frames looked alike.
      firstFrame = shownFrame().cacheKey();
      // The last argument limits the failure to one call: pass 1 has its frame, the fetch of pass
      // 2 fails, and the loop must still reach the callback.
      EdsSimFailCall("EdsDownloadEvfImage", kEdsErrDeviceBusy, 1);
    } else {
      EXPECT_EQ(theCamera->getLiveViewSize(), 0);
      EXPECT_EQ(shownFrame().cacheKey(), firstFrame);
      click(Form1->LiveView);
    }
  });
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(EdsSimOpenStreamCount(), 1) << "only the last stream is kept; the others were released";
  EXPECT_TRUE(recordedDialogs().empty());
}

// After a failed fetch the back end still names the previous image, which the window released.
TEST_F(LiveView, AFailedNikonFetchShowsNothingNewAndLeavesTheReleasedImageAlone) {
  attach(0, true);
  start();
  qint64 firstFrame = 0;
  const int passes = runLiveView([&](int pass) {
    if (pass == 1) {
      firstFrame = shownFrame().cacheKey();
      nikon.FailCommand(commandGet, capLiveViewImage, -126, 1);
    } else {
      // The pointer has to be null after the failed fetch, because the image it named before has
      // been released and must be neither read nor released again.
      EXPECT_EQ(nikonLiveViewData, nullptr);
      EXPECT_EQ(shownFrame().cacheKey(), firstFrame);
      click(Form1->LiveView);
    }
  });
  EXPECT_EQ(passes, 2);
  EXPECT_THAT(debugText(), ::testing::HasSubstr("can't download live view data"));
  EXPECT_TRUE(recordedDialogs().empty());
}

TEST_F(LiveView, AFrameThatCannotBeDecodedEndsLiveViewAsItsButtonWould) {
  attach(0, true);
  start();
  // The callback never clicks the button, so only the frame that fails to decode can end this
  // loop; if it did not, runLiveView would have no other reason to return.
  runLiveView([&](int pass) {
    if (pass == 1) nikon.SetLiveViewImageSize(384 + 600);  // every following frame cut short
  });
  EXPECT_EQ(liveViewOn, 0);
  EXPECT_FALSE(Form2->Visible.get());
  EXPECT_EQ(Form1->LiveView->Color.get(), claChartreuse);
  EXPECT_EQ(nikon.GetValue(capLiveView), 0) << "the camera's live view is off";
  EXPECT_TRUE(recordedDialogs().empty()) << "no exception dialog";
}

TEST_F(LiveView, OtherHandlersRunInsideTheLoop) {
  attach(1, false);
  start();
  runLiveView([&](int pass) {
    if (pass == 1) {
      // Each click runs its handler to the end before returning, so the label can be checked at
      // once, still within pass 1.
      click(Form1->ToBox);
      EXPECT_EQ(Form1->Label1->Text.get(), "size:" + std::to_string(deliveredSize));
      pick(Form1->ISO, "800");
      click(Form1->LiveView);
    }
  });
  EXPECT_EQ(canonWrites(kEdsPropIsoSpeed).back(), 0x60u);
  EXPECT_EQ(canonTakePictureCommands(), 1);
}

TEST_F(LiveView, AMovieStopDuringLiveViewEndsIt) {
  attach(1, false);
  start();
  // The live view button is not clicked again: the second Movie click must end the loop by itself.
  // The window is already hidden when that click returns, before the pass is over.
  const int passes = runLiveView([&](int pass) {
    if (pass == 1) click(Form1->Movie);
    if (pass == 2) {
      EXPECT_EQ(movieOn, 1);
      click(Form1->Movie);
      EXPECT_EQ(liveViewOn, 0);
      EXPECT_FALSE(Form2->Visible.get());
    }
  });
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(Form1->LiveView->Color.get(), claChartreuse);
  EXPECT_EQ(movieOn, 0);
  EXPECT_EQ(Form1->Label2->Text.get(), "MVI_0001.MOV");
}

}  // namespace
