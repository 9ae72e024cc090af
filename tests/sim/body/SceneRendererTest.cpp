/*
 * Tests the scene drawing by comparing rendered images with each other instead of with stored
 * pictures. Several tests render a fixed state, change one field, render again and check where the
 * two images differ. subjectRect gives the moving subject's place as fractions of the frame, and
 * the helpers turn it into pixels to tell the subject from the rest. Further tests cover reuse of
 * one renderer, refused sizes, and very small and large frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "sim/body/SimBody.h"

namespace simbody {
namespace {

// subjectBox scales by these constants, so its boxes fit only images of this size.
constexpr int kWidth = 240;
constexpr int kHeight = 160;

// Tests copy this state and change one field, so that a difference in the picture has one cause.
SceneState sampleState() {
  SceneState state;
  state.model = "Ardent X7";
  state.settings = "ISO 400  1/125  F5.6  AWB";
  state.frameNumber = 12;
  state.seconds = 1.5;
  state.inFocus = true;
  return state;
}

RgbImage render(const SceneState& state, int width = kWidth, int height = kHeight) {
  RgbImage image;
  renderScene(state, width, height, image);
  return image;
}

// Half-open: right and bottom lie just outside, so a box from 2 to 5 holds columns 2, 3 and 4.
struct Box {
  int left, top, right, bottom;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Rounds outwards so that partly covered pixels count as the subject: edges at 79.2 and 100.5 give
// 79 and 101. margin widens every side. Nothing is clamped to the frame, so a box with a margin
// suits contains but must not be used to index pixels.
Box subjectBox(double seconds, int margin = 0) {
  const NormRect r = subjectRect(seconds);
  return {static_cast<int>(std::floor(r.x * kWidth)) - margin, static_cast<int>(std::floor(r.y * kHeight)) - margin,
          static_cast<int>(std::ceil((r.x + r.width) * kWidth)) + margin,
          static_cast<int>(std::ceil((r.y + r.height) * kHeight)) + margin};
}

// Points at the first of a pixel's three bytes. Pixels are stored row by row, so (1, 1) in an
// image 240 wide starts at byte 723. x and y must be inside the image, as nothing checks them.
const std::uint8_t* pixel(const RgbImage& image, int x, int y) {
  return &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3];
}

bool samePixel(const RgbImage& a, const RgbImage& b, int x, int y) {
  const std::uint8_t* p = pixel(a, x, y);
  const std::uint8_t* q = pixel(b, x, y);
  return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

// Rows where a and b differ, as [first, last]; {-1, -1} when identical.
std::pair<int, int> differingRows(const RgbImage& a, const RgbImage& b) {
  // Both images must have the same size, as only the bounds of a are used.
  std::pair<int, int> rows{-1, -1};
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (samePixel(a, b, x, y)) continue;
      if (rows.first < 0) rows.first = y;
      rows.second = y;
    }
  }
  return rows;
}

// Sum of absolute differences between horizontal neighbours inside the box: high for sharp detail.
long detail(const RgbImage& image, const Box& box) {
  long total = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    // Starts one column in, so that the left neighbour is still inside the box.
    for (int x = box.left + 1; x < box.right; ++x) {
      for (int c = 0; c < 3; ++c) total += std::abs(pixel(image, x, y)[c] - pixel(image, x - 1, y)[c]);
    }
  }
  return total;
}

TEST(SceneRendererTest, SameStateAndSizeGiveIdenticalPixels) {
  const RgbImage first = render(sampleState());
  ASSERT_EQ(first.width, kWidth);
  ASSERT_EQ(first.height, kHeight);
  ASSERT_EQ(first.pixels.size(), static_cast<std::size_t>(kWidth * kHeight * 3));
  EXPECT_EQ(render(sampleState()).pixels, first.pixels);

  SceneRenderer renderer;
  RgbImage cached;
  renderer.render(sampleState(), kWidth, kHeight, cached);
  // The second call reuses both the renderer and the image, so anything kept from the first must
  // not show in the result.
  renderer.render(sampleState(), kWidth, kHeight, cached);
  EXPECT_EQ(cached.pixels, first.pixels);
}

TEST(SceneRendererTest, RendererReusedAcrossSizesMatchesFreshRenders) {
  SceneRenderer renderer;
  RgbImage image;
  // The first size comes back after a smaller one, which would reveal data kept for the wrong
  // size.
  for (auto [width, height] : {std::pair{kWidth, kHeight}, std::pair{96, 64}, std::pair{kWidth, kHeight}}) {
    renderer.render(sampleState(), width, height, image);
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.pixels, render(sampleState(), width, height).pixels) << width << "x" << height;
  }
}

TEST(SceneRendererTest, LaterTimeMovesOnlyTheSubject) {
  SceneState later = sampleState();
  later.seconds += 1.0 / 15;
  const RgbImage before = render(sampleState());
  const RgbImage after = render(later);
  // Without this, the loop below would also pass for a subject that stands still.
  ASSERT_NE(before.pixels, after.pixels);
  const Box was = subjectBox(sampleState().seconds, 1);
  const Box is = subjectBox(later.seconds, 1);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!samePixel(before, after, x, y)) {
        ASSERT_TRUE(was.contains(x, y) || is.contains(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(SceneRendererTest, SubjectCentreIsWhereSubjectRectSays) {
  for (double seconds : {0.0, 1.0, 2.5, 7.0}) {
    SceneState state = sampleState();
    state.seconds = seconds;
    const NormRect r = subjectRect(seconds);
    const RgbImage image = render(state);
    const std::uint8_t* centre = pixel(image, static_cast<int>((r.x + r.width / 2) * kWidth),
                                       static_cast<int>((r.y + r.height / 2) * kHeight));
    EXPECT_EQ(centre[0], 250) << seconds;
    EXPECT_EQ(centre[1], 250) << seconds;
    EXPECT_EQ(centre[2], 245) << seconds;
  }
}

TEST(SceneRendererTest, OutOfFocusSoftensTheSubjectAndNothingFarFromIt) {
  SceneState blurred = sampleState();
  blurred.inFocus = false;
  const RgbImage sharp = render(sampleState());
  const RgbImage soft = render(blurred);
  const Box subject = subjectBox(sampleState().seconds);
  EXPECT_LT(detail(soft, subject) * 3, detail(sharp, subject));

  // The blur reaches a little past the subject's edge, never far away from it.
  const int reach = (subject.right - subject.left) / 3;
  const Box near = subjectBox(sampleState().seconds, reach);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!near.contains(x, y)) {
        ASSERT_TRUE(samePixel(sharp, soft, x, y)) << x << "," << y;
      }
    }
  }
}

TEST(SceneRendererTest, FrameCounterChangesOnlyTheTopLine) {
  SceneState next = sampleState();
  next.frameNumber = 13;
  const auto [first, last] = differingRows(render(sampleState()), render(next));
  // Identical images give {-1, -1}, and -1 would pass the next check, so this one must stop the
  // test.
  ASSERT_GE(first, 0) << "the counter is not drawn";
  // 160 / 8 is 20, so changes must stay in rows 0 to 19.
  EXPECT_LT(last, kHeight / 8);
}

TEST(SceneRendererTest, SettingsLineChangesOnlyTheBottomLine) {
  SceneState changed = sampleState();
  changed.settings = "ISO 800  1/250  F8  Daylight";
  const auto [first, last] = differingRows(render(sampleState()), render(changed));
  ASSERT_GE(first, 0) << "the settings are not drawn";
  // 160 * 7 / 8 is 140, so the first changed row must be 141 or further down.
  EXPECT_GT(first, kHeight * 7 / 8);
}

TEST(SceneRendererTest, ModelIsPrintedAtTheTop) {
  SceneState changed = sampleState();
  changed.model = "Borealis 5";
  const auto [first, last] = differingRows(render(sampleState()), render(changed));
  ASSERT_GE(first, 0) << "the model is not drawn";
  EXPECT_LT(last, kHeight / 8);
}

TEST(SceneRendererTest, TextLongerThanTheFrameIsCutAtItsEdge) {
  SceneState state = sampleState();
  state.settings = std::string(500, 'W');
  state.model = std::string(500, 'M');
  const RgbImage image = render(state, 64, 40);
  EXPECT_EQ(image.pixels.size(), 64u * 40u * 3u);
}

class SceneRendererBadSizeTest : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(SceneRendererBadSizeTest, GivesAnEmptyImage) {
  RgbImage image = render(sampleState());  // previous content must go
  renderScene(sampleState(), GetParam().first, GetParam().second, image);
  EXPECT_EQ(image.width, 0);
  EXPECT_EQ(image.height, 0);
  EXPECT_TRUE(image.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SceneRendererBadSizeTest,
                         testing::Values(std::pair{0, 100}, std::pair{100, 0}, std::pair{-5, 10}, std::pair{10, -1}));

TEST(SceneRendererTest, TinyFramesStillRender) {
  for (auto [width, height] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{7, 5}}) {
    SceneState state = sampleState();
    // Out of focus, so that the blur is also tried on frames with hardly any pixels.
    state.inFocus = false;
    const RgbImage image = render(state, width, height);
    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(width * height * 3));
  }
}

TEST(SceneRendererTest, FullSensorSizeRenders) {
  SceneState state = sampleState();
  state.inFocus = false;
  const RgbImage image = render(state, 6000, 4000);
  ASSERT_EQ(image.pixels.size(), 6000u * 4000u * 3u);
  // The ramp at the bottom runs from black on the left to white on the right.
  const int rampRow = 4000 * 83 / 100;
  EXPECT_EQ(pixel(image, 0, rampRow)[0], 0);
  EXPECT_EQ(pixel(image, 5999, rampRow)[0], 255);
}

TEST(SubjectRectTest, StaysInsideTheFrameAndMoves) {
  // A time before the first step, so that step 0 also has something to differ from.
  NormRect previous = subjectRect(-0.1);
  for (int step = 0; step <= 1200; ++step) {
    const double seconds = step * 0.05;
    const NormRect r = subjectRect(seconds);
    EXPECT_GE(r.x, 0.0) << seconds;
    EXPECT_GE(r.y, 0.0) << seconds;
    EXPECT_LE(r.x + r.width, 1.0) << seconds;
    EXPECT_LE(r.y + r.height, 1.0) << seconds;
    EXPECT_GT(r.width, 0.0);
    EXPECT_GT(r.height, 0.0);
    // One coordinate may stand still for a step, but not both. The steps cover 0 to 60 s.
    EXPECT_TRUE(r.x != previous.x || r.y != previous.y) << seconds;
    previous = r;
  }
}

}  // namespace
}  // namespace simbody
