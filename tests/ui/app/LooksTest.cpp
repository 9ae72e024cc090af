// What the looks show: colour buttons in their colour with their caption, the round movie
// button whose face colour changes at run time, the battery bar's silver fill.
#include <QPixmap>

#include "ui/app/WindowFixture.h"

namespace {

QImage painted(TControl* control) { return control->widget()->grab().toImage(); }

// Pixels of the inner area (inside the face's margin) that have exactly `colour`, and those of
// another, clearly different shade (the caption).
struct InnerArea {
  int inColour = 0;
  int other = 0;
};

InnerArea innerArea(const QImage& picture, QRgb colour) {
  InnerArea area;
  for (int y = 6; y < picture.height() - 6; ++y)
    for (int x = 6; x < picture.width() - 6; ++x) {
      const QRgb pixel = picture.pixel(x, y);
      if (pixel == colour)
        ++area.inColour;
      else if (std::abs(qGray(pixel) - qGray(colour)) > 60)
        ++area.other;
    }
  return area;
}

TEST_F(WindowTest, ColourButtonsPaintTheirColourAndCaption) {
  for (TColorButton* button : {Form1->ToBox, Form1->ToFile, Form1->LiveView, Form1->ColorButton1}) {
    const QRgb colour = button->Color;
    const InnerArea area = innerArea(painted(button), colour);
    const int inner = (button->widget()->width() - 12) * (button->widget()->height() - 12);
    EXPECT_GT(area.inColour, inner / 2) << button->Name;
    EXPECT_GT(area.other, 10) << button->Name << ": no caption drawn";
  }
}

TEST_F(WindowTest, ColourButtonShowsANewColourAtOnce) {
  Form1->LiveView->Color = 0xFF778899;
  EXPECT_GT(innerArea(painted(Form1->LiveView), 0xFF778899).inColour, 1000);
}

TEST_F(WindowTest, MovieButtonIsRoundInItsLookColour) {
  const QImage face = painted(Form1->Movie);
  EXPECT_EQ(face.pixel(30, 8), claFirebrick);   // inside the circle, above the text
  EXPECT_EQ(face.pixel(8, 30), claFirebrick);
  EXPECT_NE(face.pixel(2, 2), claFirebrick);    // the corners are outside the circle
  EXPECT_NE(face.pixel(57, 57), claFirebrick);
}

TEST_F(WindowTest, MovieFaceColourChangesThroughItsBackgroundObject) {
  auto* background = dynamic_cast<TRectangle*>(Form1->Movie->FindStyleResource("background"));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->Fill->Color.get(), claFirebrick);
  EXPECT_EQ(Form1->Movie->FindStyleResource("background"), background);  // the control's own, not a copy

  background->Fill->Color = 0xFF000000;
  EXPECT_EQ(painted(Form1->Movie).pixel(30, 8), 0xFF000000);
  background->Fill->Color = 0xFFFF0000;
  EXPECT_EQ(painted(Form1->Movie).pixel(30, 8), 0xFFFF0000);
  EXPECT_EQ(Form1->Movie->FindStyleResource("nothing"), nullptr);
}

TEST_F(WindowTest, BatteryBarIsFilledSilverAndTheTransferBarIsNot) {
  Form1->BatteryLevel->Value = 100;
  Form1->transferprogress->Value = 100;
  const QImage battery = painted(Form1->BatteryLevel);
  EXPECT_EQ(battery.pixel(64, 10), claSilver);
  const QImage transfer = painted(Form1->transferprogress);
  EXPECT_NE(transfer.pixel(80, 10), claSilver);
}

TEST_F(WindowTest, BarValuesStayWithinTheRange) {
  Form1->BatteryLevel->Value = -1;  // a camera on mains power
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 0);
  Form1->BatteryLevel->Value = 34;
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 34);
  Form1->BatteryLevel->Value = 250;
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 100);
}

}  // namespace
