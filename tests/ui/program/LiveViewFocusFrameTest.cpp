// The focus frame as the live view control shows it: all four sides, on the control pixels the
// camera's focus rectangle gives and in the frame's colour, for frames of every size (shown
// smaller, at their own size or larger, decoded reduced or whole) and frames at every place (at
// the control's edges, partly outside it, a few pixels small).
#include <QImage>

#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"
#include "ui/support/TestPictures.h"

namespace {

enum class Brand { canon, nikon };

struct FocusCase {
  const char* name;
  Brand brand;
  QSize frame;
  QSize decoded;  // the size the control's bitmap holds the frame at
  // Canon: the camera's coordinate system and the focus point's edges in it (left, top, right,
  // bottom); Nikon: the focus frame's width and height, in the first two of `edges`.
  QSize coordinates;
  int edges[4];
  int control[4];  // the rectangle in control pixels: left, top, right, bottom
};

std::ostream& operator<<(std::ostream& out, const FocusCase& row) { return out << row.name; }

constexpr QRgb kBackground = 0xFF1E286E;  // (30, 40, 110)

// The stroke colour at 0.8 opacity over the background.
QRgb strokeOver(QRgb stroke) {
  const auto mix = [](int s, int b) { return (s * 4 + b) / 5; };
  return qRgb(mix(qRed(stroke), qRed(kBackground)), mix(qGreen(stroke), qGreen(kBackground)),
              mix(qBlue(stroke), qBlue(kBackground)));
}

bool near(QRgb actual, QRgb expected, int tolerance) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Frames of any size put where the camera leaves its frame, shown by the window's own pass step.
class LiveViewFrames : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    attach(1, false);
    start();
    Form2->Show();
  }
  void TearDown() override {
    theCamera->CanonCamera::liveViewBuffer = nullptr;
    theCamera->CanonCamera::liveViewSize = 0;
    theCamera->NikonCamera::liveViewBuffer = nullptr;
    theCamera->NikonCamera::liveViewSize = 0;
    theCamera->canonSelected = true;
    theCamera->nikonSelected = false;
    ProgramTest::TearDown();
  }

  // Shows `picture` as a frame through the window's own pass step, with the row's focus values
  // as the camera reported them; returns the painted control.
  QImage show(const QImage& picture, const FocusCase& row, std::int32_t inFocus) {
    frame_ = encodePicture(picture, "JPG");
    auto* bytes = reinterpret_cast<std::uint8_t*>(frame_.data());
    const auto size = static_cast<std::int32_t>(frame_.size());
    theCamera->canonSelected = row.brand == Brand::canon;
    theCamera->nikonSelected = row.brand == Brand::nikon;
    if (row.brand == Brand::canon) {
      theCamera->CanonCamera::liveViewBuffer = bytes;
      theCamera->CanonCamera::liveViewSize = static_cast<std::uint32_t>(size);
      evfCoordWidth = row.coordinates.width();
      evfCoordHeight = row.coordinates.height();
      afFrameLeft = row.edges[0];
      afFrameTop = row.edges[1];
      afFrameRight = row.edges[2];
      afFrameBottom = row.edges[3];
    } else {
      theCamera->NikonCamera::liveViewBuffer = bytes;
      theCamera->NikonCamera::liveViewSize = size;
      evfZoomWidth = row.edges[0];
      evfZoomHeight = row.edges[1];
    }
    afFrameValid = inFocus;
    const int cx = static_cast<int>(Form2->Image1->Width * 0.5f);
    const int cy = static_cast<int>(Form2->Image1->Height * 0.5f);
    Form1->showLiveViewFrame(cx, cy);
    return Form2->Image1->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The same for a frame of the row's size in one flat colour.
  QImage show(const FocusCase& row, std::int32_t inFocus) {
    QImage picture(row.frame, QImage::Format_RGB32);
    picture.fill(kBackground);
    return show(picture, row, inFocus);
  }

 private:
  QByteArray frame_;
};

class LiveViewFocusFrame : public LiveViewFrames, public ::testing::WithParamInterface<FocusCase> {};

// A frame decoded reduced shows the picture that the whole frame, decoded at full size and
// thinned out to the control, showed: only the finer downscaling differs.
TEST_F(LiveViewFrames, AReducedFrameShowsThePictureOfTheWholeFrame) {
  QImage picture(1280, 720, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, ((x / 80 + y / 80) % 2 == 0) ? qRgb(x / 5, y / 3, 200) : qRgb(230, 255 - y / 3, x / 6));
  // Before the camera reports its coordinate system no focus frame is drawn.
  const FocusCase plain{"plain", Brand::canon, picture.size(), {640, 360}, {0, 0}, {}, {}};
  const QImage shown = show(picture, plain, 0);
  ASSERT_EQ(Form2->Image1->Bitmap->Width(), 640);
  QImage whole;
  ASSERT_TRUE(whole.loadFromData(encodePicture(picture, "JPG")));
  const QImage thinned = whole.scaled(640, 360).convertToFormat(QImage::Format_RGB32);
  double difference = 0;
  int far = 0;  // pixels off by more than a JPEG's and a downscaling's usual error
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) {
      const QRgb a = shown.pixel(x, y), b = thinned.pixel(x, y);
      difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
      if (!near(a, b, 24)) ++far;
    }
  EXPECT_LT(difference / (640 * 360 * 3), 3.0) << "mean difference per channel";
  // Only along the squares' edges, about one pixel in thirty; a picture a pixel off would double that.
  EXPECT_LT(far, 640 * 360 / 20) << far << " pixels far off";
  EXPECT_GT(difference, 0) << "decoded reduced, not thinned out";
}

// Every pixel of the rectangle's outline that falls on the control shows the stroke colour, and
// no other pixel does; a frame shown larger than it is decoded may show a side one pixel wider.
TEST_P(LiveViewFocusFrame, ShowsAllFourSidesWhereTheCameraSays) {
  const FocusCase& row = GetParam();
  const int left = row.control[0], top = row.control[1], right = row.control[2], bottom = row.control[3];
  for (const std::int32_t inFocus : {1, 0}) {
    SCOPED_TRACE(inFocus != 0 ? "in focus" : "out of focus");
    const QImage shown = show(row, inFocus);
    ASSERT_EQ(shown.size(), QSize(640, 360));
    EXPECT_EQ(Form2->Image1->Bitmap->Width(), row.decoded.width());
    EXPECT_EQ(Form2->Image1->Bitmap->Height(), row.decoded.height());
    const QRgb stroke = strokeOver(inFocus != 0 ? claLime : claLightgray);
    const int slackX = row.decoded.width() < shown.width() ? 1 : 0;
    const int slackY = row.decoded.height() < shown.height() ? 1 : 0;
    const auto onOutline = [&](int x, int y, int sx, int sy) {
      const bool withinX = x >= left - sx && x <= right + sx;
      const bool withinY = y >= top - sy && y <= bottom + sy;
      return (withinX && (std::abs(y - top) <= sy || std::abs(y - bottom) <= sy)) ||
             (withinY && (std::abs(x - left) <= sx || std::abs(x - right) <= sx));
    };
    int missing = 0, stray = 0, otherColour = 0;
    QPoint firstMissing(-1, -1), firstStray(-1, -1);
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb pixel = shown.pixel(x, y);
        const bool stroked = near(pixel, stroke, 8);
        if (!stroked && !near(pixel, kBackground, 8)) ++otherColour;
        if (onOutline(x, y, 0, 0) && !stroked && missing++ == 0) firstMissing = QPoint(x, y);
        if (!onOutline(x, y, slackX, slackY) && stroked && stray++ == 0) firstStray = QPoint(x, y);
      }
    }
    EXPECT_EQ(missing, 0) << "first outline pixel without the stroke colour at " << firstMissing.x() << ", "
                          << firstMissing.y() << ": " << std::hex << shown.pixel(firstMissing);
    EXPECT_EQ(stray, 0) << "first stroke-coloured pixel off the outline at " << firstStray.x() << ", "
                        << firstStray.y();
    EXPECT_EQ(otherColour, 0) << "pixels neither the picture's nor the stroke's colour";
  }
}

// Canon coordinate systems of 640 x 360 put the focus point's edges straight on control pixels.
INSTANTIATE_TEST_SUITE_P(
    Program, LiveViewFocusFrame,
    ::testing::Values(
        FocusCase{"CanonEdgeCaseOfTheWindow", Brand::canon, {960, 540}, {960, 540}, {6000, 4000},
                  {2710, 1810, 3310, 2210}, {289, 162, 353, 198}},
        FocusCase{"CanonSimulatedFrameSize", Brand::canon, {960, 640}, {960, 640}, {640, 360},
                  {100, 50, 181, 97}, {100, 50, 181, 97}},
        FocusCase{"CanonSmallFaceBox", Brand::canon, {960, 640}, {960, 640}, {640, 360},
                  {301, 151, 307, 155}, {301, 151, 307, 155}},
        FocusCase{"CanonOnTheControlsEdges", Brand::canon, {960, 640}, {960, 640}, {640, 360},
                  {0, 0, 639, 359}, {0, 0, 639, 359}},
        FocusCase{"CanonPartlyOutside", Brand::canon, {960, 640}, {960, 640}, {640, 360},
                  {-40, -20, 100, 80}, {-40, -20, 100, 80}},
        FocusCase{"CanonReducedToAHalf", Brand::canon, {1280, 720}, {640, 360}, {640, 360},
                  {10, 7, 630, 351}, {10, 7, 630, 351}},
        FocusCase{"CanonReducedToAQuarter", Brand::canon, {2560, 1440}, {640, 360}, {640, 360},
                  {200, 101, 263, 141}, {200, 101, 263, 141}},
        FocusCase{"CanonLargeFrameHalved", Brand::canon, {1920, 1080}, {960, 540}, {640, 360},
                  {33, 201, 77, 229}, {33, 201, 77, 229}},
        FocusCase{"CanonThreeByTwoHalved", Brand::canon, {1620, 1080}, {810, 540}, {640, 360},
                  {421, 17, 590, 300}, {421, 17, 590, 300}},
        FocusCase{"CanonSmallerThanTheControl", Brand::canon, {320, 240}, {320, 240}, {640, 360},
                  {50, 41, 151, 99}, {50, 41, 151, 99}},
        FocusCase{"NikonSimulatedFrameSize", Brand::nikon, {640, 424}, {640, 424}, {}, {65, 40}, {288, 160, 352, 200}},
        FocusCase{"NikonLargeFocusFrame", Brand::nikon, {640, 424}, {640, 424}, {}, {301, 201}, {170, 80, 470, 280}},
        FocusCase{"NikonTinyFocusFrame", Brand::nikon, {640, 424}, {640, 424}, {}, {3, 2}, {319, 179, 321, 181}},
        FocusCase{"NikonLargerFrameHalved", Brand::nikon, {1280, 854}, {640, 427}, {}, {90, 57}, {275, 152, 365, 208}},
        FocusCase{"NikonFrameAsHighAsTheControl", Brand::nikon, {640, 360}, {640, 360}, {}, {120, 70},
                  {260, 145, 380, 215}}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

}  // namespace
