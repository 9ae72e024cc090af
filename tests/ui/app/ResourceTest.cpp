// The program's own resources: the placeholder picture and the style book's looks.
#include <gtest/gtest.h>

#include <cstring>

#include "fmx/Fmx.h"

namespace {

// Three spellings of one resource name go through the same lookup. Comparing names exactly would
// find at most one of them, and the others would throw EResNotFound before Size is read.
TEST(Placeholder, IsFoundByNameRegardlessOfCase) {
  for (const char* name : {"PngImage_1", "PNGIMAGE_1", "pngimage_1"}) {
    TResourceStream stream(HInstance, name, RT_RCDATA);
    EXPECT_GT(stream.Size(), 0) << name;
  }
}

TEST(Placeholder, IsA1280By720InterlacedPalettePng) {
  TResourceStream stream(HInstance, "PngImage_1", RT_RCDATA);
  // The PNG signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
  // 33 together. More than that keeps every fixed offset below, up to 28, inside the stream.
  ASSERT_GT(stream.Size(), 33);
  const auto* bytes = static_cast<const unsigned char*>(stream.Memory());
  ASSERT_EQ(std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8), 0);
  ASSERT_EQ(std::memcmp(bytes + 12, "IHDR", 4), 0);
  // IHDR's data starts at byte 16: width in 16 to 19, height in 20 to 23, then bit depth at 24,
  // colour type at 25 and interlace at 28.
  EXPECT_EQ(bytes[24], 8);  // bit depth
  EXPECT_EQ(bytes[25], 3);  // colour type: palette
  EXPECT_EQ(bytes[28], 1);  // interlace: Adam7

  TBitmap bitmap;
  bitmap.LoadFromStream(&stream);
  ASSERT_EQ(bitmap.Width(), 1280);
  ASSERT_EQ(bitmap.Height(), 720);
  // White, with dark text in the middle band only.
  const QImage& picture = bitmap.image();
  int darkInMiddle = 0;
  int darkAtEdges = 0;
  // Every second pixel in both directions is enough: 640 x 360 samples, of which more than 2000
  // must be dark in the middle band and none outside it.
  for (int y = 0; y < 720; y += 2)
    for (int x = 0; x < 1280; x += 2) {
      if (qGray(picture.pixel(x, y)) >= 100) continue;
      (y > 180 && y < 540 && x > 160 && x < 1120 ? darkInMiddle : darkAtEdges) += 1;
    }
  EXPECT_GT(darkInMiddle, 2000);
  EXPECT_EQ(darkAtEdges, 0);
  EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(Resources, UnknownNamesAndOtherTypesAreNotFound) {
  EXPECT_THROW(TResourceStream(HInstance, "PngImage_2", RT_RCDATA), EResNotFound);
  EXPECT_THROW(TResourceStream(HInstance, "", RT_RCDATA), EResNotFound);
  // The name exists, but under another type; the lookup has to match both.
  EXPECT_THROW(TResourceStream(HInstance, "PngImage_1", RT_RCDATA + 1), EResNotFound);
  try {
    TResourceStream stream(HInstance, "PngImage_9", RT_RCDATA);
    FAIL() << "found a resource that does not exist";
  } catch (const Exception& error) {
    EXPECT_NE(error.Message.find("PngImage_9"), String::npos);
  }
}

TEST(StyleBook, HoldsTheNamedLooksOfItsPlatform) {
  TStyleBook book(nullptr);
  book.Resource = "StyleBook1";
  const struct {
    const char* look;
    const char* caption;
  } captions[] = {{"ToBoxStyle1", "Take Picture"},
                  {"ToFileStyle1", "To File"},
                  {"LiveViewStyle1", "Live view"},
                  {"ColorButton1Style1", "AF"}};
  for (const auto& [look, caption] : captions) {
    // The assertion stops the test here when the look is missing, so the next line never
    // dereferences a null pointer.
    ASSERT_NE(book.FindLook(look), nullptr) << look;
    EXPECT_EQ(book.FindLook(look)->Caption, caption);
  }
  const TLook* movie = book.FindLook("MovieStyle1");
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->Fills.at("background"), claFirebrick);
  const TLook* battery = book.FindLook("BatteryLevelStyle1");
  ASSERT_NE(battery, nullptr);
  EXPECT_EQ(battery->Fills.at("hindicator"), claSilver);
  EXPECT_EQ(book.FindLook("NoSuchStyle"), nullptr);
}

TEST(StyleBook, MissingStyleDataIsAnError) {
  TStyleBook book(nullptr);
  // Assigning Resource loads the style data at once, so the assignment itself throws.
  EXPECT_THROW(book.Resource = "NoSuchStyleBook", EResNotFound);
  EXPECT_THROW(book.Resource = "PngImage_1", Exception);  // not style data
}

}  // namespace
