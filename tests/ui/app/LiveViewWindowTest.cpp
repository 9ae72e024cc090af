// The live view window against its design.
#include <gmock/gmock.h>

#include <QApplication>
#include <QWindow>

#include "ui/app/WindowFixture.h"
#include "ui/support/TestPictures.h"
#include "win32/Win32.h"

namespace {

TEST_F(WindowTest, LiveViewWindowIsAsDesigned) {
  EXPECT_EQ(Form2->Caption.get(), "Live View");
  EXPECT_EQ(Form2->ClientWidth.get(), 655);
  EXPECT_EQ(Form2->ClientHeight.get(), 380);
  EXPECT_EQ(Form2->Left.get(), 7);
  EXPECT_EQ(Form2->Top.get(), 30);
  EXPECT_FALSE(Form2->Visible.get());  // hidden until live view shows it

  auto* image = control<TImage>(Form2, "Image1");
  ASSERT_EQ(image, Form2->Image1);
  EXPECT_EQ(image->widget()->geometry(), QRect(8, 8, 640, 360));
  EXPECT_EQ(image->WrapMode.get(), TImageWrapMode::Stretch);
}

TEST_F(WindowTest, LiveViewWindowHasNoBorderIconsAndCannotBeResized) {
  const Qt::WindowFlags flags = Form2->widget()->windowFlags();
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_EQ(Form2->widget()->minimumSize(), QSize(655, 380));
  EXPECT_EQ(Form2->widget()->maximumSize(), QSize(655, 380));

  // The main window keeps its icons and can be resized.
  const Qt::WindowFlags mainFlags = Form1->widget()->windowFlags();
  EXPECT_TRUE(mainFlags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(mainFlags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(mainFlags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_NE(Form1->widget()->minimumSize(), Form1->widget()->maximumSize());
}

TEST_F(WindowTest, ClosingTheLiveViewWindowHidesItAndKeepsItsPicture) {
  Form2->Show();
  Form2->Top = Form1->Top;
  Form2->Left = 5;
  EXPECT_TRUE(Form2->Visible.get());
  EXPECT_EQ(Form2->Top.get(), 70);
  EXPECT_EQ(Form2->Left.get(), 5);
  loadBitmap(Form2->Image1->Bitmap, encodePicture(twoColourPicture(96, 54), "PNG"));
  Form2->Close();
  EXPECT_FALSE(Form2->Visible.get());
  EXPECT_EQ(Form2->Image1->Bitmap->Width(), 96);
  EXPECT_FALSE(win32::quitPosted());  // only closing the main window ends the program
}

// A window of the main window (transient for it), not a top-level one of its own that a click on
// the main window would bury; it keeps its own place and size.
TEST_F(WindowTest, LiveViewWindowBelongsToTheMainWindow) {
  Form1->Show();
  Form2->Show();
  Form2->Top = Form1->Top;
  Form2->Left = 5;
  QWidget* live = Form2->widget();
  EXPECT_TRUE(live->isWindow());
  EXPECT_EQ(live->parentWidget(), Form1->widget());
  ASSERT_NE(live->windowHandle(), nullptr);
  EXPECT_EQ(live->windowHandle()->transientParent(), Form1->widget()->windowHandle());
  // The window manager keeps only these kinds above the window they are transient for.
  EXPECT_THAT(live->windowHandle()->type(), ::testing::AnyOf(Qt::Dialog, Qt::Tool));
  EXPECT_EQ(Form2->Left.get(), 5);
  EXPECT_EQ(Form2->Top.get(), Form1->Top.get());
  EXPECT_EQ(live->size(), QSize(655, 380));

  // A click on the main window, as the user brings it forward, leaves the live view shown.
  Form1->widget()->activateWindow();
  Form1->widget()->raise();
  QApplication::processEvents();
  EXPECT_TRUE(Form2->Visible.get());
}

}  // namespace
