// The main window against its design: every control's kind, place, size, anchors, text, look,
// visibility and colour, and what anchoring does when the window is resized.
#include <QApplication>
#include <optional>
#include <typeindex>

#include "ui/app/WindowFixture.h"

namespace {

// These sets are defined before kMainWindow because its rows copy them while the file's globals
// are initialised, which happens in the order they are written.
const TAnchors kLeftTop = TAnchors() << TAnchorKind::akLeft << TAnchorKind::akTop;
const TAnchors kTopRight = TAnchors() << TAnchorKind::akTop << TAnchorKind::akRight;
const TAnchors kAllEdges = kLeftTop << TAnchorKind::akRight << TAnchorKind::akBottom;

// One row of the design. A field left as {} says that the control has no such property, which the
// test checks as strictly as a value.
struct ControlDesign {
  const char* name;
  std::type_index kind;
  // "Form1" or the name of a control on it. The position counts from this parent, so the Canon
  // button's 24, 24 lies inside the Cameras box.
  const char* parent;
  int x, y, width, height;
  TAnchors anchors;
  // Empty and "" differ: Image1 has {} because it is no text control, while Label1 has "" because
  // it is one and shows nothing.
  std::optional<String> text;  // controls that show a text of their own
  String look;
  String caption;  // the fixed caption of a colour button's look
  std::optional<TAlphaColor> colour;
  // The defaults let a row stop after its colour; only Both, hidden by design, goes on to give a
  // value here.
  bool visible = true;
  bool enabled = true;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print a failing
// row as the control's name.
std::ostream& operator<<(std::ostream& out, const ControlDesign& design) { return out << design.name; }

const ControlDesign kMainWindow[] = {
    {"Image1", typeid(TImage), "Form1", 8, 8, 1024, 680, kAllEdges, {}, "", "", {}},
    {"ToBox", typeid(TColorButton), "Form1", 1072, 16, 73, 33, kTopRight, {}, "ToBoxStyle1", "Take Picture", claAquamarine},
    {"ToFile", typeid(TColorButton), "Form1", 1072, 64, 73, 33, kTopRight, {}, "ToFileStyle1", "To File", claBurlywood},
    {"Label1", typeid(TLabel), "Form1", 1181, 32, 120, 17, kTopRight, "", "", "", {}},
    {"Label2", typeid(TLabel), "Form1", 1168, 64, 120, 17, kTopRight, "", "", "", {}},
    {"_iso", typeid(TLabel), "Form1", 1099, 248, 49, 25, kTopRight, "ISO", "", "", {}},
    {"ISO", typeid(TComboBox), "Form1", 1170, 248, 100, 22, kTopRight, {}, "", "", {}},
    {"LiveView", typeid(TColorButton), "Form1", 1048, 272, 97, 49, kTopRight, {}, "LiveViewStyle1", "Live view", claChartreuse},
    {"LiveAFMain", typeid(TComboBox), "Form1", 1160, 288, 100, 22, kTopRight, {}, "", "", {}},
    {"ColorButton1", typeid(TColorButton), "Form1", 1056, 336, 80, 33, kTopRight, {}, "ColorButton1Style1", "AF", claDarkgreen},
    {"LiveAFSub", typeid(TComboBox), "Form1", 1161, 339, 100, 22, kTopRight, {}, "", "", {}},
    {"Movie", typeid(TCornerButton), "Form1", 1067, 400, 60, 60, kTopRight, "Movie", "MovieStyle1", "", {}},
    {"Label3", typeid(TLabel), "Form1", 1147, 424, 120, 17, kTopRight, "recording time", "", "", {}},
    {"Compression", typeid(TLabel), "Form1", 1093, 120, 193, 17, kTopRight, "Compression and/or Quality", "", "", {}},
    {"CompLevel", typeid(TComboBox), "Form1", 1048, 152, 222, 22, kTopRight, {}, "", "", {}},
    {"ImageSize", typeid(TLabel), "Form1", 1101, 184, 49, 17, kTopRight, "ImageSize", "", "", {}},
    {"Image_Size", typeid(TComboBox), "Form1", 1173, 184, 100, 22, kTopRight, {}, "", "", {}},
    {"WhiteB", typeid(TLabel), "Form1", 1101, 216, 49, 17, kTopRight, "WhiteB", "", "", {}},
    {"White_Balance", typeid(TComboBox), "Form1", 1173, 216, 100, 22, kTopRight, {}, "", "", {}},
    {"Cameras", typeid(TGroupBox), "Form1", 1051, 480, 126, 100, kTopRight, "Camera Selection", "", "", {}},
    {"Canon", typeid(TRadioButton), "Cameras", 24, 24, 120, 19, kLeftTop, "Canon", "", "", {}},
    {"Nikon", typeid(TRadioButton), "Cameras", 24, 72, 120, 19, kLeftTop, "Nikon", "", "", {}},
    {"Both", typeid(TButton), "Form1", 1184, 520, 80, 22, kLeftTop, "Both", "", "", {}, false},
    {"Camera_Name", typeid(TLabel), "Form1", 1059, 584, 161, 17, kTopRight, "Camera Name", "", "", {}},
    {"Label5", typeid(TLabel), "Form1", 1040, 616, 33, 17, kTopRight, "Trans.", "", "", {}},
    {"transferprogress", typeid(TProgressBar), "Form1", 1080, 616, 161, 20, kTopRight, {}, "", "", {}},
    {"Label6", typeid(TLabel), "Form1", 1042, 656, 33, 17, kTopRight, "Batt.", "", "", {}},
    {"BatteryLevel", typeid(TProgressBar), "Form1", 1080, 656, 129, 20, kTopRight, {}, "BatteryLevelStyle1", "", {}},
    {"Label4", typeid(TLabel), "Form1", 1224, 656, 88, 17, kTopRight, "Label4", "", "", {}},
    {"Label7", typeid(TLabel), "Form1", 1168, 83, 120, 17, kLeftTop, "", "", "", {}},
};

// What start-up with the fixture's one Canon camera changes in the design: the Nikon-only
// controls hidden, the Nikon button disabled, the camera's name, the mains label hidden.
ControlDesign afterStartUpWithACanonCamera(ControlDesign design) {
  // As a String the name is compared by its characters; two const char pointers would be compared
  // by address.
  const String name = design.name;
  if (name == "ImageSize" || name == "Image_Size" || name == "LiveAFSub" || name == "Label4") design.visible = false;
  if (name == "Nikon") design.enabled = false;
  if (name == "Camera_Name") design.text = WindowTest::kCanonModel;
  return design;
}

// Each row of kMainWindow runs as a test with a fixture of its own, so a wrong control fails under
// its name and does not hide the others.
class MainWindowControl : public WindowTest, public ::testing::WithParamInterface<ControlDesign> {};

TEST_P(MainWindowControl, IsAsDesignedOnceStarted) {
  // The parameter is copied and then adjusted, so the table itself keeps the plain design that
  // MainWindowResize also reads.
  const ControlDesign design = afterStartUpWithACanonCamera(GetParam());
  TComponent* component = Form1->FindComponent(design.name);
  ASSERT_NE(component, nullptr);
  // Compares the object's exact class: a class derived from the designed one would fail here,
  // though a dynamic_cast would accept it.
  EXPECT_EQ(std::type_index(typeid(*component)), design.kind);
  auto* control = dynamic_cast<TControl*>(component);
  ASSERT_NE(control, nullptr);

  // The form is handled apart since the lookup is for components on it. The cast gives both
  // branches the same pointer type.
  TFmxObject* expectedParent = design.parent == String("Form1") ? static_cast<TFmxObject*>(Form1)
                                                                 : dynamic_cast<TFmxObject*>(Form1->FindComponent(design.parent));
  EXPECT_EQ(control->Parent.get(), expectedParent);
  // The Qt widget has to hang in the parent's child area too, not only the object in its parent:
  // Qt places, clips and hides a widget by its widget parent.
  EXPECT_EQ(control->widget()->parentWidget(), expectedParent->childArea());
  EXPECT_EQ(control->Position->X.get(), design.x);
  EXPECT_EQ(control->Position->Y.get(), design.y);
  EXPECT_EQ(control->Width.get(), design.width);
  EXPECT_EQ(control->Height.get(), design.height);
  EXPECT_TRUE(control->Anchors.get() == design.anchors);
  EXPECT_EQ(control->StyleLookup.get(), design.look);
  EXPECT_EQ(control->Visible.get(), design.visible);
  // isVisibleTo tells whether the control would show once the window does, so this holds whether
  // or not the window is on screen; isVisible() would be false for every control of a hidden
  // window.
  EXPECT_EQ(control->widget()->isVisibleTo(Form1->widget()), design.visible);
  EXPECT_EQ(control->Enabled.get(), design.enabled);

  auto* textControl = dynamic_cast<TTextControl*>(control);
  // Fails both ways: for a text control whose row gives no text, and for a text in the row of a
  // control that can't show one. Stopping here also keeps the dereference below from reading an
  // empty optional.
  ASSERT_EQ(textControl != nullptr, design.text.has_value());
  if (textControl != nullptr) {
    EXPECT_EQ(textControl->Text.get(), *design.text);
  }

  auto* colourButton = dynamic_cast<TColorButton*>(control);
  // The same check in both directions for the colour. The caption is compared only for colour
  // buttons, so a caption in another control's row would go unnoticed.
  ASSERT_EQ(colourButton != nullptr, design.colour.has_value());
  if (colourButton != nullptr) {
    EXPECT_EQ(colourButton->Color.get(), *design.colour);
    EXPECT_EQ(colourButton->Caption(), design.caption);
  }
}

INSTANTIATE_TEST_SUITE_P(Form1, MainWindowControl, ::testing::ValuesIn(kMainWindow),
                         [](const ::testing::TestParamInfo<ControlDesign>& info) {
                           // Test names within a suite must be unique. `_iso` is the only name
                           // that starts with an underscore, and iso_label keeps it well apart
                           // from the ISO list.
                           String name = info.param.name;
                           return name.front() == '_' ? "iso_label" : name;
                         });

TEST_F(WindowTest, MainWindowHasItsCaptionSizeAndPlace) {
  EXPECT_EQ(Form1->Caption.get(), "Vendrasko");
  // This size is also the base that MainWindowResize adds its growth to; a change of the design
  // has to reach both tests and the table's positions.
  EXPECT_EQ(Form1->ClientWidth.get(), 1274);
  EXPECT_EQ(Form1->ClientHeight.get(), 703);
  EXPECT_EQ(Form1->Left.get(), 669);
  EXPECT_EQ(Form1->Top.get(), 70);
  EXPECT_EQ(Form1->StyleBook.get(), Form1->StyleBook1);
  EXPECT_EQ(Application->MainForm(), Form1);
}

TEST_F(WindowTest, ControlsHaveTheirOtherSettings) {
  EXPECT_EQ(Form1->ISO->DropDownCount.get(), 16);
  EXPECT_EQ(Form1->CompLevel->DropDownCount.get(), 32);
  EXPECT_EQ(Form1->_iso->FontSize.get(), 14);
  EXPECT_EQ(Form1->Movie->XRadius.get(), 30);
  EXPECT_EQ(Form1->Movie->YRadius.get(), 30);
  for (TProgressBar* bar : {Form1->transferprogress, Form1->BatteryLevel}) {
    EXPECT_EQ(bar->Min.get(), 0);
    EXPECT_EQ(bar->Max.get(), 100);
  }
  EXPECT_EQ(Form1->transferprogress->Value.get(), 0);
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), kCanonBattery);
  EXPECT_FALSE(Form1->Timer1->Enabled.get());
  EXPECT_EQ(Form1->Timer1->Interval.get(), 100u);
  // The Canon camera fills the other lists; these two are the Nikon camera's.
  for (TComboBox* list : {Form1->Image_Size, Form1->LiveAFSub}) {
    EXPECT_EQ(list->Items->Count(), 0);
    // An index of -1 means that nothing is selected, as fits an empty list.
    EXPECT_EQ(list->ItemIndex.get(), -1);
  }
}

TEST_F(WindowTest, TimerShowsTheRecordingTimeOfTheStoppedStopwatch) {
  // Calls the handler directly, as the timer is disabled after start-up and would not fire. Label3
  // reads "recording time" until then, so the zeros can only come from this call.
  Form1->Timer1->OnTimer(Form1->Timer1);
  EXPECT_EQ(Form1->Label3->Text.get(), "00:00:00");
}

// Resizing grows or shrinks Image1 with the window and keeps controls anchored top, right at
// their distance from the right edge; controls anchored left, top stay where they are.
class MainWindowResize : public WindowTest, public ::testing::WithParamInterface<QSize> {};

// Expected places are worked out from the table. With a growth of 200, 100 Image1 becomes 1224 by
// 780, ToBox moves from x 1072 to 1272, and Both, anchored left, stays at 1184.
TEST_P(MainWindowResize, FollowsTheAnchors) {
  const QSize growth = GetParam();
  Form1->Show();
  Form1->ClientWidth = 1274 + growth.width();
  Form1->ClientHeight = 703 + growth.height();
  // Lets Qt deliver the pending resize and layout events before any geometry is read.
  QApplication::processEvents();
  // Everything below assumes the full growth, so the test stops if the window did not take the
  // size asked for, for example because of a minimum size.
  ASSERT_EQ(Form1->widget()->size(), QSize(1274, 703) + growth);

  EXPECT_EQ(Form1->Image1->widget()->geometry(), QRect(8, 8, 1024 + growth.width(), 680 + growth.height()));
  for (const ControlDesign& design : kMainWindow) {
    // Image1 is the one control whose size changes, and it was checked above; the loop expects the
    // designed width and height.
    if (design.name == String("Image1")) continue;
    auto* control = dynamic_cast<TControl*>(Form1->FindComponent(design.name));
    // Only the right edge matters here, because no control but Image1 is anchored to the bottom
    // and all are anchored to the top. The radio buttons get no shift: their geometry counts from
    // the Cameras box, which moves and carries them along.
    const int shift = design.anchors.Contains(TAnchorKind::akRight) ? growth.width() : 0;
    EXPECT_EQ(control->widget()->geometry(), QRect(design.x + shift, design.y, design.width, design.height))
        << design.name;
  }
}

// Growth in both directions, shrinking in both, and height alone, where nothing but Image1 may
// change. Shrinking by 150 and 60 leaves Image1 at 874 by 620 and puts ToBox at x 922.
INSTANTIATE_TEST_SUITE_P(Form1, MainWindowResize, ::testing::Values(QSize(200, 100), QSize(-150, -60), QSize(0, 250)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                           // A minus sign is not allowed in a test name, so it is spelt out: -150,
                           // -60 becomes ByMinus150xMinus60.
                           const auto sign = [](int value) { return (value < 0 ? "Minus" : "") + std::to_string(std::abs(value)); };
                           return "By" + sign(info.param.width()) + "x" + sign(info.param.height());
                         });

}  // namespace
