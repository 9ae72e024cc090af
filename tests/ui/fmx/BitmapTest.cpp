// Decoding pictures from streams: good pictures load, undecodable bytes raise a catchable error;
// drawing on a bitmap's canvas; the image control's copy of a bitmap and how it paints it.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QPainter>
#include <QPixmap>
#include <random>

#include "ui/support/TestPictures.h"

namespace {

// The seed is fixed and std::mt19937's sequence is set by the standard, so each run gets the same
// bytes and a failure can be repeated. The cast keeps the low 8 bits of each generated number.
QByteArray randomBytes(int size, unsigned seed) {
  std::mt19937 generator(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

QByteArray jpeg(bool progressive = false) { return encodePicture(twoColourPicture(320, 200), "JPG", progressive); }

// JPEG is lossy, so each colour channel may be off by the tolerance on its own: 24 lets a decoded
// (231, 20, 0) pass for pure red, but not (230, 0, 0). Alpha is not compared.
bool near(QRgb actual, QRgb expected, int tolerance = 24) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// A JPEG with an application segment right after its start, holding an end-of-image marker
// inside its payload (as an embedded thumbnail does).
QByteArray jpegWithThumbnailSegment() {
  // Lengths are passed to QByteArray explicitly because the data holds zero bytes, at which a
  // plain C string would end.
  QByteArray bytes = jpeg();
  const QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray("\xFF\xD8\xFF\xD9", 4) + QByteArray(20, 'x');
  QByteArray segment("\xFF\xE1", 2);
  // A segment's length field counts its own two bytes but not the marker before it. The payload is
  // 6 + 4 + 20 = 30 bytes, so the field is 32, written high byte first as 00 20.
  const int length = static_cast<int>(payload.size()) + 2;
  segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF)).append(payload);
  // Offset 2 is just behind the two-byte start marker. A decoder that took the first FF D9 it met
  // for the end of the picture would stop inside this segment.
  return bytes.insert(2, segment);
}

TEST(BitmapLoading, DecodesAJpegByItsContent) {
  TBitmap bitmap;
  loadBitmap(&bitmap, jpeg());
  ASSERT_EQ(bitmap.Width(), 320);
  ASSERT_EQ(bitmap.Height(), 200);
  // Columns 40 and 280 lie far from the change of colour in the middle, where JPEG compression
  // smears the two colours into each other.
  EXPECT_TRUE(near(bitmap.image().pixel(40, 100), qRgb(255, 0, 0)));
  EXPECT_TRUE(near(bitmap.image().pixel(280, 100), qRgb(0, 0, 255)));
}

TEST(BitmapLoading, ReadsFromTheStreamPosition) {
  const QByteArray picture = encodePicture(twoColourPicture(64, 32), "PNG");
  TMemoryStream stream;
  stream.Write("junk", 4);
  stream.Write(picture.constData(), static_cast<std::int32_t>(picture.size()));
  EXPECT_EQ(stream.Size(), picture.size() + 4);
  // Writing leaves the position behind the last byte, so it is set back to the picture's first
  // byte. A loader that rewound to 0 by itself would meet the junk and fail.
  stream.Position = 4;
  TBitmap bitmap;
  bitmap.LoadFromStream(&stream);
  EXPECT_EQ(bitmap.Width(), 64);
}

TEST(BitmapLoading, AcceptsProgressiveJpegsTrailingBytesAndSegmentsHoldingMarkers) {
  for (const QByteArray& bytes : {jpeg(true), jpeg() + QByteArray(100, '\0'), jpegWithThumbnailSegment()}) {
    TBitmap bitmap;
    loadBitmap(&bitmap, bytes);
    EXPECT_EQ(bitmap.Width(), 320);
  }
}

// A picture shown smaller than it is decodes reduced by 1/2, 1/4 or 1/8, to no less than the
// area's width and height; other formats and small pictures keep their size. Live view frames
// are reduced by the same rule.
struct DisplayArea {
  // Also becomes the last part of the test's name, so it has to be unique within the suite and
  // made of letters and digits only.
  const char* name;
  const char* format;
  QSize area;
  // The size after decoding, which for a reduced JPEG is 320 x 200 divided by 2, 4 or 8.
  QSize expected;
  bool liveViewFrame = false;
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name instead
// of a dump of the object's bytes.
std::ostream& operator<<(std::ostream& out, const DisplayArea& row) { return out << row.name; }

class LoadingForDisplay : public ::testing::TestWithParam<DisplayArea> {};

TEST_P(LoadingForDisplay, DecodesAtTheSizeShown) {
  const DisplayArea& row = GetParam();
  const QByteArray bytes = encodePicture(twoColourPicture(320, 200), row.format);
  TMemoryStream stream;
  stream.Write(bytes.constData(), static_cast<std::int32_t>(bytes.size()));
  stream.Position = 0;
  TBitmap bitmap;
  if (row.liveViewFrame)
    bitmap.LoadLiveViewFrame(&stream, row.area.width(), row.area.height());
  else
    bitmap.LoadFromStreamForDisplay(&stream, row.area.width(), row.area.height());
  ASSERT_EQ(QSize(bitmap.Width(), bitmap.Height()), row.expected);
  // The sample points are fractions of the decoded width, so they hit the same spots at every
  // reduction: columns 10 and 70 of 80, or 40 and 280 of 320.
  EXPECT_TRUE(near(bitmap.image().pixel(bitmap.Width() / 8, bitmap.Height() / 2), qRgb(255, 0, 0)));
  EXPECT_TRUE(near(bitmap.image().pixel(bitmap.Width() * 7 / 8, bitmap.Height() / 2), qRgb(0, 0, 255)));
}

// The limits are tested from both sides. 80 x 50 is exactly a quarter and is taken; 161 x 101 is
// one pixel more than the half (160 x 100) and gets the full size. For the frame of 161 x 100 the
// width alone is one short, which is enough to rule the half out. An area larger than the picture,
// or one of 0 x 0, leaves the size as it is.
INSTANTIATE_TEST_SUITE_P(
    Bitmap, LoadingForDisplay,
    ::testing::Values(DisplayArea{"JpegAQuarterOfItsSize", "JPG", QSize(80, 50), QSize(80, 50)},
                      // A quarter (80 x 50) is not high enough for 100 x 100.
                      DisplayArea{"JpegInAnAreaOfAnotherShape", "JPG", QSize(100, 100), QSize(160, 100)},
                      DisplayArea{"JpegJustOverAHalf", "JPG", QSize(161, 101), QSize(320, 200)},
                      DisplayArea{"JpegShownLargerThanItIs", "JPG", QSize(1024, 680), QSize(320, 200)},
                      DisplayArea{"JpegWithoutAnArea", "JPG", QSize(0, 0), QSize(320, 200)},
                      DisplayArea{"PngAtItsOwnSize", "PNG", QSize(80, 50), QSize(320, 200)},
                      DisplayArea{"FrameAnEighthOfItsSize", "JPG", QSize(40, 25), QSize(40, 25), true},
                      DisplayArea{"FrameJustOverAHalf", "JPG", QSize(161, 100), QSize(320, 200), true},
                      DisplayArea{"FrameInAnAreaOfAnotherShape", "JPG", QSize(100, 60), QSize(160, 100), true},
                      DisplayArea{"FrameShownLargerThanItIs", "JPG", QSize(640, 360), QSize(320, 200), true},
                      DisplayArea{"PngFrameAtItsOwnSize", "PNG", QSize(80, 50), QSize(320, 200), true}),
    [](const ::testing::TestParamInfo<DisplayArea>& info) { return info.param.name; });

TEST(BitmapLoading, ForDisplayRefusesWhatLoadingRefuses) {
  TBitmap bitmap;
  // Half the file still has an intact header, so the size is known and the error can only come
  // from the picture data that is missing.
  const QByteArray cut = jpeg().left(jpeg().size() / 2);
  TMemoryStream stream;
  stream.Write(cut.constData(), static_cast<std::int32_t>(cut.size()));
  stream.Position = 0;
  EXPECT_THROW(bitmap.LoadFromStreamForDisplay(&stream, 80, 50), EBitmapLoadingFailed);
  EXPECT_TRUE(bitmap.IsEmpty());
}

struct Undecodable {
  const char* name;
  QByteArray bytes;
};

std::ostream& operator<<(std::ostream& out, const Undecodable& row) { return out << row.name; }

class UndecodableBytes : public ::testing::TestWithParam<Undecodable> {};

TEST_P(UndecodableBytes, RaiseACatchableError) {
  TBitmap bitmap;
  // Load a good picture first: its width of 8 afterwards shows that a failed load replaces
  // nothing.
  loadBitmap(&bitmap, encodePicture(twoColourPicture(8, 8), "PNG"));
  // A flag and a try block take the place of EXPECT_THROW because the error's message is checked
  // too.
  bool caught = false;
  try {
    loadBitmap(&bitmap, GetParam().bytes);
  } catch (const EBitmapLoadingFailed& error) {
    caught = true;
    EXPECT_FALSE(error.Message.empty());
  }
  EXPECT_TRUE(caught);
  EXPECT_EQ(bitmap.Width(), 8);  // the bitmap keeps what it had
}

TEST(BitmapLoading, TheErrorIsAnException) {
  TBitmap bitmap;
  EXPECT_THROW(loadBitmap(&bitmap, QByteArray()), Exception);
}

// Encoded once, on the first call, and shared by the rows below, so the cut pieces all come from
// the same bytes and their lengths fit together.
const QByteArray& jpegBytes() {
  static const QByteArray bytes = jpeg();
  return bytes;
}
const QByteArray& pngBytes() {
  static const QByteArray bytes = encodePicture(twoColourPicture(320, 200), "PNG");
  return bytes;
}

// The cuts move through the file: inside the header, halfway through the picture data, and only
// the two bytes of the end marker. Even that last one has to fail, though nearly all the picture
// data is there. The other rows have no usable picture at all, the empty one included.
INSTANTIATE_TEST_SUITE_P(
    Bitmap, UndecodableBytes,
    ::testing::Values(Undecodable{"Empty", QByteArray()},
                      Undecodable{"JpegCutInItsHeader", jpegBytes().left(100)},
                      Undecodable{"JpegCutInItsPictureData", jpegBytes().left(jpegBytes().size() / 2)},
                      Undecodable{"JpegWithoutItsEndMarker", jpegBytes().left(jpegBytes().size() - 2)},
                      Undecodable{"JpegStartOnly", QByteArray("\xFF\xD8\xFF", 3)},
                      Undecodable{"PngCutInItsPictureData", pngBytes().left(pngBytes().size() / 2)},
                      Undecodable{"Random", randomBytes(4096, 7)},
                      Undecodable{"RawFile", QByteArray("II*\0\x10\0\0\0CR\x02\0", 12) + randomBytes(65536, 11)},
                      Undecodable{"Text", QByteArray("capture error")}),
    [](const ::testing::TestParamInfo<Undecodable>& info) { return info.param.name; });

// A small JPEG whose frame header claims another size: a decoder that believed it would take
// memory for width x height pixels.
QByteArray jpegDeclaring(int width, int height) {
  QByteArray bytes = encodePicture(twoColourPicture(16, 16), "JPG");
  // FF C0 opens the frame header of a baseline JPEG. After the marker come two length bytes and
  // one precision byte, so the height is at offsets 5 and 6 and the width at 7 and 8, high byte
  // first. 16000 is 0x3E80 and is written as 3E 80. Both sizes must fit in 16 bits.
  const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
  EXPECT_GT(frame, 0);
  bytes[frame + 5] = static_cast<char>(height >> 8);
  bytes[frame + 6] = static_cast<char>(height & 0xFF);
  bytes[frame + 7] = static_cast<char>(width >> 8);
  bytes[frame + 8] = static_cast<char>(width & 0xFF);
  return bytes;
}

enum class Loading { picture, forDisplay, liveViewFrame };

// Puts the bytes into a fresh stream, rewinds it and sends it through one of the three loading
// calls, so one table of rows can cover them all. The two calls that take an area get 640 x 360,
// which is larger than the 320 x 200 test picture and so does not reduce it.
void load(TBitmap* bitmap, const QByteArray& bytes, Loading loading) {
  TMemoryStream stream;
  stream.Write(bytes.constData(), static_cast<std::int32_t>(bytes.size()));
  stream.Position = 0;
  switch (loading) {
    case Loading::picture: return bitmap->LoadFromStream(&stream);
    case Loading::forDisplay: return bitmap->LoadFromStreamForDisplay(&stream, 640, 360);
    case Loading::liveViewFrame: return bitmap->LoadLiveViewFrame(&stream, 640, 360);
  }
}

long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // The highest resident size the process has had so far, in KiB on Linux. It never goes down, so
  // memory that was taken and given back between two calls still shows.
  return usage.ru_maxrss;
}

struct Oversized {
  const char* name;
  QByteArray bytes;
  // Needed in each row because the limits differ: pictures are bounded by their number of pixels,
  // live view frames by each side.
  Loading loading;
};

std::ostream& operator<<(std::ostream& out, const Oversized& row) { return out << row.name; }

class OversizedPictures : public ::testing::TestWithParam<Oversized> {};

// Refused from the header alone: the process never grows by the pixels the header claims
// (16000 x 16000 would be 1 GB).
TEST_P(OversizedPictures, AreRefusedBeforeTheirPixelsAreTaken) {
  const Oversized& row = GetParam();
  // Taken before the load, so that what earlier tests used does not count; only growth beyond this
  // peak does.
  const long peakBefore = peakResidentKiB();
  TBitmap bitmap;
  EXPECT_THROW(load(&bitmap, row.bytes, row.loading), EBitmapLoadingFailed);
  EXPECT_TRUE(bitmap.IsEmpty());
  // The limit is 64 MiB. At 4 bytes a pixel, 16000 x 16000 would need about 977 MiB and 10001 x
  // 10000 about 381 MiB, so taking either would go far beyond it.
  EXPECT_LT(peakResidentKiB() - peakBefore, 64 * 1024);
}

// 10001 x 10000 is 100,010,000 pixels, just above the bound of 100 million. The frames of 4097 x
// 480 and 640 x 4097 break the bound on one side only, so width and height are each checked. The
// PNG really is 4100 wide, since the header change works on JPEGs alone.
INSTANTIATE_TEST_SUITE_P(
    Bitmap, OversizedPictures,
    ::testing::Values(Oversized{"JpegPicture16000Square", jpegDeclaring(16000, 16000), Loading::picture},
                      Oversized{"JpegPictureForDisplay16000Square", jpegDeclaring(16000, 16000), Loading::forDisplay},
                      Oversized{"JpegPictureJustOver100MPixels", jpegDeclaring(10001, 10000), Loading::picture},
                      Oversized{"JpegFrame16000Square", jpegDeclaring(16000, 16000), Loading::liveViewFrame},
                      Oversized{"JpegFrameWiderThan4096", jpegDeclaring(4097, 480), Loading::liveViewFrame},
                      Oversized{"JpegFrameHigherThan4096", jpegDeclaring(640, 4097), Loading::liveViewFrame},
                      Oversized{"PngFrameWiderThan4096", encodePicture(twoColourPicture(4100, 2), "PNG"),
                                Loading::liveViewFrame}),
    [](const ::testing::TestParamInfo<Oversized>& info) { return info.param.name; });

// The same sizes are fine where the bound allows them.
TEST(BitmapLoading, APictureMayBeWiderThanAFrame) {
  // 4100 x 2 is only 8200 pixels, far below the bound for pictures, while the same bytes are
  // refused as a frame for their width.
  TBitmap bitmap;
  load(&bitmap, encodePicture(twoColourPicture(4100, 2), "PNG"), Loading::picture);
  EXPECT_EQ(bitmap.Width(), 4100);
}

// Live view frames take the fast transform: the picture is the same to the eye.
TEST(BitmapLoading, DecodesALiveViewFrame) {
  TBitmap bitmap;
  load(&bitmap, jpeg(), Loading::liveViewFrame);
  ASSERT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(320, 200));
  EXPECT_TRUE(near(bitmap.image().pixel(40, 100), qRgb(255, 0, 0)));
  EXPECT_TRUE(near(bitmap.image().pixel(280, 100), qRgb(0, 0, 255)));
  const QByteArray cut = jpeg().left(jpeg().size() / 2);
  EXPECT_THROW(load(&bitmap, cut, Loading::liveViewFrame), EBitmapLoadingFailed);
  // The cut frame leaves the previous one in place, so the bitmap still has a picture after a
  // broken frame.
  EXPECT_EQ(bitmap.Width(), 320);
}

TEST(BitmapCanvas, DrawsAStrokedRectangleBetweenBeginAndEndScene) {
  TBitmap bitmap;
  loadBitmap(&bitmap, encodePicture(twoColourPicture(100, 60), "PNG"));
  int changes = 0;
  // Set after loading, so that only the drawing is counted: one change for the whole scene, not
  // one for each property or call.
  bitmap.OnChange = [&changes] { ++changes; };
  ASSERT_TRUE(bitmap.Canvas->BeginScene());
  bitmap.Canvas->Stroke->Kind = TBrushKind::Solid;
  bitmap.Canvas->Stroke->Color = 0xFF00FF00;
  bitmap.Canvas->Stroke->Thickness = 1.0f;
  // A stroke one pixel thick is centred on the edge, so an edge at 10.5 covers 10.0 to 11.0, which
  // is exactly pixel 10. The half coordinates make the sides fall on whole pixels, and the colours
  // below can be compared without a tolerance.
  bitmap.Canvas->DrawRect(TRectF(10.5f, 10.5f, 80.5f, 40.5f), 0, 0, AllCorners, 1.0f, TCornerType::Round);
  bitmap.Canvas->EndScene();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(bitmap.image().pixel(30, 10), qRgb(0, 255, 0));
  EXPECT_EQ(bitmap.image().pixel(80, 25), qRgb(0, 255, 0));
  EXPECT_EQ(bitmap.image().pixel(30, 25), qRgb(255, 0, 0));  // inside: untouched
  EXPECT_EQ(bitmap.image().pixel(30, 45), qRgb(255, 0, 0));  // outside: untouched
}

TEST(BitmapCanvas, StrokesWithTheGivenOpacity) {
  TBitmap bitmap;
  QImage white(40, 40, QImage::Format_RGB32);
  white.fill(Qt::white);
  loadBitmap(&bitmap, encodePicture(white, "PNG"));
  ASSERT_TRUE(bitmap.Canvas->BeginScene());
  // Kind and Thickness are not set here, so the test also relies on a new canvas stroking solid
  // lines one pixel thick.
  bitmap.Canvas->Stroke->Color = 0xFF000000;
  bitmap.Canvas->DrawRect(TRectF(5.5f, 5.5f, 30.5f, 30.5f), 0, 0, AllCorners, 0.8f, TCornerType::Round);
  bitmap.Canvas->EndScene();
  // Black at 0.8 over white leaves 255 x 0.2 = 51 in each channel; the tolerance of 3 is for
  // rounding only.
  EXPECT_TRUE(near(bitmap.image().pixel(15, 5), qRgb(51, 51, 51), 3));
}

// Tall frames, fractional edges and edges beyond the picture: every pixel as one antialiased
// stroke of the whole rectangle gives it.
TEST(BitmapCanvas, StrokesEveryRowOfTallAndPartlyOutsideRectangles) {
  // Neighbouring pixels differ in colour, so a row or column that is blended wrongly or shifted by
  // one shows up in the comparison.
  const QImage gradient = [] {
    QImage picture(300, 220, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y, (x + y) % 256));
    return picture;
  }();
  // In order: edges on half pixels; a rectangle only 0.8 wide, whose left and right strokes
  // overlap; one that passes the picture's left, top and bottom edges; and one whose right and
  // bottom are smaller than its left and top.
  const TRectF cases[] = {TRectF(20.5f, 3.5f, 280.5f, 210.5f), TRectF(40.3f, 17.7f, 41.1f, 199.9f),
                          TRectF(-30.0f, -12.4f, 150.6f, 260.0f), TRectF(100.0f, 50.0f, 20.0f, 10.0f)};
  for (const TRectF& rect : cases) {
    SCOPED_TRACE(testing::Message() << rect.Left << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom);
    TBitmap bitmap;
    loadBitmap(&bitmap, encodePicture(gradient, "PNG"));
    ASSERT_TRUE(bitmap.Canvas->BeginScene());
    bitmap.Canvas->Stroke->Color = 0xFF00FF00;
    bitmap.Canvas->DrawRect(rect, 0, 0, AllCorners, 0.8f, TCornerType::Round);
    bitmap.Canvas->EndScene();

    QImage expected = gradient;
    // The reference is drawn by QPainter in a single call with the same colour, width and opacity.
    // Where strokes meet or overlap, the opacity must count once, as it does here, and not once
    // for each side.
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 255, 0), 1.0));
    painter.setOpacity(0.8);
    painter.drawRect(QRectF(QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom)));
    // Painting has to be finished before the image is read for the comparison.
    painter.end();
    EXPECT_EQ(bitmap.image(), expected);
  }
}

TEST(BitmapCanvas, AnEmptyBitmapHasNothingToDrawOn) {
  TBitmap bitmap;
  // Code that draws has to check BeginScene's result, as the other tests do with ASSERT_TRUE,
  // because a bitmap without pixels refuses the scene.
  EXPECT_FALSE(bitmap.Canvas->BeginScene());
}

TEST(ImageControl, KeepsItsOwnCopyOfAnAssignedBitmap) {
  TForm form(nullptr);
  auto* image = new TImage(&form);
  TBitmap picture;
  loadBitmap(&picture, encodePicture(twoColourPicture(100, 60), "PNG"));
  image->Bitmap->Assign(&picture);
  ASSERT_TRUE(image->Bitmap->Canvas->BeginScene());
  image->Bitmap->Canvas->Stroke->Color = 0xFF00FF00;
  image->Bitmap->Canvas->DrawRect(TRectF(10.5f, 10.5f, 80.5f, 40.5f), 0, 0, AllCorners, 1.0f, TCornerType::Round);
  image->Bitmap->Canvas->EndScene();
  EXPECT_EQ(image->Bitmap->image().pixel(30, 10), qRgb(0, 255, 0));
  // The source stays red at the spot where the control's bitmap turned green; if the two shared
  // their pixels, both would be green.
  EXPECT_EQ(picture.image().pixel(30, 10), qRgb(255, 0, 0));
}

class ImagePainting : public ::testing::Test {
 protected:
  void SetUp() override {
    image->Parent = &form;
    image->SetBounds(8, 8, 640, 360);
    // One red and one blue pixel: stretched over 640 columns each covers 320, which makes the
    // expected colours easy to tell.
    loadBitmap(image->Bitmap, encodePicture(twoColourPicture(2, 1), "PNG"));
  }
  // Renders the control by itself, so pixel coordinates in the result count from the control's own
  // corner and not from the form's.
  QImage painted() const { return image->widget()->grab().toImage(); }

  TForm form{nullptr};
  // Has to stay below form: members are initialised in the order they are declared, and this
  // initialiser takes the form's address.
  TImage* image = new TImage(&form);
};

TEST_F(ImagePainting, StretchCoversTheWholeArea) {
  image->WrapMode = TImageWrapMode::Stretch;
  const QImage shown = painted();
  EXPECT_EQ(shown.pixel(5, 5), qRgb(255, 0, 0));
  // Columns 315 and 325 are five pixels to either side of the seam at 320. Pure colours so close
  // to it mean that the enlargement copies pixels and does not blend them.
  EXPECT_EQ(shown.pixel(315, 355), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(325, 5), qRgb(0, 0, 255));
  EXPECT_EQ(shown.pixel(635, 355), qRgb(0, 0, 255));
}

TEST_F(ImagePainting, FitKeepsTheProportionsCentred) {
  image->WrapMode = TImageWrapMode::Fit;
  const QImage shown = painted();
  // 2:1 in 640 x 360 gives 640 x 320, from y 20 to 340.
  EXPECT_NE(shown.pixel(5, 10), qRgb(255, 0, 0));
  // Rows 25 and 335 lie five pixels inside the fitted picture, rows 10 and 350 ten pixels outside
  // it, so a picture that is not centred fails on one side.
  EXPECT_EQ(shown.pixel(5, 25), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel(635, 335), qRgb(0, 0, 255));
  EXPECT_NE(shown.pixel(635, 350), qRgb(0, 0, 255));
}

// A stretched picture shows exactly the pixels of Qt's own scaled draw, whether only its height
// changes (drawn as runs of rows) or its width too (stretched by copies of pixels): narrower and
// wider, taller and shorter, exact halves, a single pixel, and a picture with transparency (left
// to Qt's draw).
TEST_F(ImagePainting, StretchingShowsThePixelsOfQtsScaledDraw) {
  image->WrapMode = TImageWrapMode::Stretch;
  const struct {
    QSize picture;
    QSize area;
    QImage::Format format;
  } cases[] = {{{640, 424}, {640, 360}, QImage::Format_RGB32},  {{640, 361}, {640, 360}, QImage::Format_RGB32},
               {{640, 359}, {640, 360}, QImage::Format_RGB32},  {{640, 1}, {640, 360}, QImage::Format_RGB32},
               {{640, 1000}, {640, 360}, QImage::Format_RGB32}, {{640, 720}, {640, 360}, QImage::Format_RGB32},
               {{640, 97}, {640, 1}, QImage::Format_RGB32},     {{960, 640}, {640, 360}, QImage::Format_RGB32},
               {{1280, 720}, {640, 360}, QImage::Format_RGB32}, {{641, 361}, {640, 360}, QImage::Format_RGB32},
               {{639, 359}, {640, 360}, QImage::Format_RGB32},  {{2, 1}, {640, 360}, QImage::Format_RGB32},
               {{1, 1}, {640, 360}, QImage::Format_RGB32},      {{960, 640}, {1, 1}, QImage::Format_RGB32},
               {{97, 4}, {640, 544}, QImage::Format_RGB32},     {{1500, 1000}, {427, 283}, QImage::Format_RGB32},
               {{960, 640}, {640, 360}, QImage::Format_ARGB32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " over " << c.area.width()
                                    << "x" << c.area.height() << (c.format == QImage::Format_ARGB32 ? " with alpha" : ""));
    // Comes before both grabs, so that the background and the finished picture are taken at the
    // same size.
    image->SetBounds(8, 8, static_cast<float>(c.area.width()), static_cast<float>(c.area.height()));
    QImage picture(c.picture, c.format);
    // Each pixel gets a colour of its own, so a wrong source row or column cannot go unnoticed:
    // red and blue hold the low bytes of y and x, green the rest of both. Pixel (1100, 700) has
    // red 188, green 2 x 16 + 4 = 36 and blue 76.
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, y, qRgba(y % 256, (y / 256) * 16 + x / 256, x % 256, c.format == QImage::Format_ARGB32 ? 200 : 255));
    // An empty bitmap lets the grab show only what lies behind the control. The expected picture
    // is painted on top of that, which matters for the row with alpha 200, where the background
    // shines through.
    image->Bitmap->Assign(nullptr);
    QImage expected = painted().convertToFormat(QImage::Format_RGB32);  // what shows through
    loadBitmap(image->Bitmap, encodePicture(picture, "PNG"));
    // The painter is a temporary and ends with this statement, so the image is complete before it
    // is compared. It draws the bitmap as loaded, not the picture it was encoded from.
    QPainter(&expected).drawImage(expected.rect(), image->Bitmap->image());
    EXPECT_EQ(painted().convertToFormat(QImage::Format_RGB32), expected);
  }
}

// A thin rectangle drawn on the bitmap of an image control shows all four sides one pixel wide
// where the control shrinks the picture, fitted as well as stretched (the stretched live view
// has its own test with the whole window).
TEST_F(ImagePainting, AThinRectangleKeepsAllFourSidesWhereThePictureIsShrunk) {
  image->WrapMode = TImageWrapMode::Fit;
  QImage white(1000, 500, QImage::Format_RGB32);
  white.fill(Qt::white);
  loadBitmap(image->Bitmap, encodePicture(white, "PNG"));
  ASSERT_TRUE(image->Bitmap->Canvas->BeginScene());
  image->Bitmap->Canvas->Stroke->Color = 0xFF000000;
  // The picture is shown at 640 / 1000 = 0.64 of its size, so a line one pixel thick would become
  // thinner than a pixel, and plain scaling could drop or fade it. The checks want full black in
  // exactly one column or row: 100 x 0.64 = 64 across, and 64 + 20 = 84 down.
  image->Bitmap->Canvas->DrawRect(TRectF(100, 100, 900, 400), 0, 0, AllCorners, 1.0f, TCornerType::Round);
  image->Bitmap->Canvas->EndScene();
  // Fitted at 640 x 320 from row 20: the sides at columns 64 and 576, rows 84 and 276.
  const QImage shown = painted();
  for (const QPoint side : {QPoint(64, 180), QPoint(576, 180), QPoint(300, 84), QPoint(300, 276), QPoint(64, 84),
                            QPoint(576, 276)})
    EXPECT_EQ(shown.pixel(side), qRgb(0, 0, 0)) << side.x() << ", " << side.y();
  // The pixels on both sides of a line must be pure white, so a line that is blurred or two pixels
  // wide fails as well.
  for (const QPoint beside : {QPoint(65, 180), QPoint(63, 180), QPoint(300, 85), QPoint(300, 83), QPoint(300, 180)})
    EXPECT_EQ(shown.pixel(beside), qRgb(255, 255, 255)) << beside.x() << ", " << beside.y();
}

// An opaque picture stretched over the whole area hides the parent, which then need not be
// painted under it; a fitted, empty or transparent picture does not.
TEST_F(ImagePainting, OnlyAStretchedOpaquePictureHidesWhatIsBehindIt) {
  // With this attribute set Qt does not paint what is behind the widget first. It must be set only
  // while the control fills every pixel itself, or areas it leaves out would show undefined
  // contents.
  const auto hides = [this] { return image->widget()->testAttribute(Qt::WA_OpaquePaintEvent); };
  image->WrapMode = TImageWrapMode::Stretch;
  EXPECT_TRUE(hides());
  image->WrapMode = TImageWrapMode::Fit;
  EXPECT_FALSE(hides());
  // Back to stretching, so that from here on only the picture decides: first transparent, then
  // none at all. No painting happens in between, so the attribute must follow each change at once.
  image->WrapMode = TImageWrapMode::Stretch;
  QImage seeThrough(4, 4, QImage::Format_ARGB32);
  seeThrough.fill(Qt::transparent);
  loadBitmap(image->Bitmap, encodePicture(seeThrough, "PNG"));
  EXPECT_FALSE(hides());
  image->Bitmap->Assign(nullptr);
  EXPECT_FALSE(hides());
}

TEST(MemoryStream, ARemovedStreamsMemoryServesTheNextStreamOfItsSize) {
  const std::vector<char> bytes(3'000'000, 'x');
  const void* first = nullptr;
  {
    // The inner block ends this stream's life before the next one is created; two living streams
    // could never have the same address.
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    first = stream.Memory();
  }
  TMemoryStream next;
  next.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  // The old pointer is only compared, never read through. Equal addresses mean that the 3,000,000
  // bytes were used again, and the last byte is then checked to be within the new stream's
  // contents.
  EXPECT_EQ(next.Memory(), first);
  EXPECT_EQ(next.Size(), 3'000'000);
  EXPECT_EQ(static_cast<const char*>(next.Memory())[2'999'999], 'x');
}

}  // namespace
