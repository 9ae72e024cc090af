// The main window on screens of several sizes: at its design place where that is whole on the
// screen's available area, else moved the least that makes it whole there. Each row is run on its
// own offscreen screen (see CMakeLists.txt); the offscreen frame is 2 pixels on every side, so the
// window's frame is 1278 x 707.
#include <QGuiApplication>
#include <QScreen>

#include "ui/program/ProgramFixture.h"

namespace {

struct ScreenRow {
  const char* name;
  QRect available;
  QPoint place;
};

const ScreenRow kScreens[] = {
    {"TheReadmeScreenKeepsTheDesignPlace", {0, 0, 1960, 1100}, {669, 70}},
    {"XvfbsDefaultScreenMovesItLeftOnly", {0, 0, 1280, 1024}, {2, 70}},
    {"ASmallScreenMovesItUpAndLeft", {0, 0, 1024, 768}, {0, 61}},
    {"AScreenSmallerThanTheWindowTakesItsTopLeftCorner", {0, 0, 800, 600}, {0, 0}},
    {"AnAreaAwayFromTheOriginKeepsAFittingTop", {100, 50, 1300, 760}, {122, 70}},
};

using ScreenPlace = ProgramTest;

TEST_F(ScreenPlace, TheMainWindowIsWholeOnTheScreenOrAtItsDesignPlace) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const ScreenRow* row = nullptr;
  for (const ScreenRow& screen : kScreens)
    if (screen.available == available) row = &screen;
  ASSERT_NE(row, nullptr) << "no row for a screen of " << available.width() << " x " << available.height() << " at "
                          << available.x() << ", " << available.y();
  SCOPED_TRACE(row->name);
  attach(1, false);
  start();
  EXPECT_EQ(Form1->Left.get(), row->place.x());
  EXPECT_EQ(Form1->Top.get(), row->place.y());
  const QRect frame = Form1->widget()->frameGeometry();
  EXPECT_EQ(frame.size(), QSize(1278, 707));
  if (frame.width() <= available.width() && frame.height() <= available.height()) {
    EXPECT_TRUE(available.contains(frame)) << "the window is not whole on the screen";
  }
  EXPECT_EQ(Form1->ClientWidth.get(), 1274) << "the window keeps its size";
  EXPECT_EQ(Form1->ClientHeight.get(), 703);
}

}  // namespace
