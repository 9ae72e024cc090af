// The main window as designed: every control with its kind, place, size, anchors, text, look
// and colour, and the handler each event runs.
#include "app/Unit1.h"

namespace {

// akRight ties a control to the window's right edge, so a control with this set keeps its distance
// from that edge and moves sideways when the window is made wider.
const TAnchors kTopRight = TAnchors() << TAnchorKind::akTop << TAnchorKind::akRight;
// Built from kTopRight, so it has to stay below it: constants in one file are initialised in the
// order they are written. With opposite edges both anchored, a control stretches instead of
// moving.
const TAnchors kAllEdges = kTopRight << TAnchorKind::akLeft << TAnchorKind::akBottom;

// Creates a control owned by the form, on `parent`, at x, y, in its kind's default size.
template <typename Control>
Control* place(TForm* form, TFmxObject* parent, const char* name, float x, float y) {
  // The form is the owner and deletes the control with itself, so callers never delete what they
  // get back. The parent set below is a separate role: it decides where the control is drawn and
  // what its position is measured from.
  auto* control = new Control(form);
  control->Name = name;
  control->Parent = parent;
  // Relative to the parent, not the window. Canon at 24, 24 inside Cameras at 1051, 480 therefore
  // appears at about 1075, 504 in the window.
  control->Position->X = x;
  control->Position->Y = y;
  return control;
}

// The same, in the given size.
template <typename Control>
Control* place(TForm* form, TFmxObject* parent, const char* name, float x, float y, float width, float height) {
  // Five arguments select the overload above, so naming, parenting and placing happen in one spot
  // and only the size is added here.
  auto* control = place<Control>(form, parent, name, x, y);
  control->Width = width;
  control->Height = height;
  return control;
}

}  // namespace

// The control pointers of the form mean nothing until their line here has run, so this must come
// before any code that touches a control. Call it once per form: a second run would build another
// set and point the members at it, while the form still owned the first.
void TForm1::loadDesign() {
  Name = "Form1";
  Caption = "Vendrasko";
  // The client size comes before the controls because anchored ones follow the right and bottom
  // edges; resizing after they are placed would shift them off the coordinates below. Image1 ends
  // at 8 + 1024 = 1032, which leaves 242 units on the right for the column of controls.
  ClientWidth = 1274;
  ClientHeight = 703;
  Left = 1250;
  Top = 0;

  // Not a visible control, so it is made directly instead of through place. It has to be assigned
  // to the form's StyleBook, since the StyleLookup names used below are looked up there.
  StyleBook1 = new TStyleBook(this);
  StyleBook1->Name = "StyleBook1";
  StyleBook1->Resource = "StyleBook1";
  StyleBook = StyleBook1;

  Image1 = place<TImage>(this, this, "Image1", 8, 8, 1024, 680);
  Image1->Anchors = kAllEdges;

  ToBox = place<TColorButton>(this, this, "ToBox", 1072, 16, 73, 33);
  ToBox->StyleLookup = "ToBoxStyle1";
  ToBox->Color = claAquamarine;
  ToBox->OnClick = Handler(this, &TForm1::ToBoxClick);

  ToFile = place<TColorButton>(this, this, "ToFile", 1072, 64, 73, 33);
  ToFile->StyleLookup = "ToFileStyle1";
  ToFile->Color = claBurlywood;
  ToFile->OnClick = Handler(this, &TForm1::ToFileClick);

  Label1 = place<TLabel>(this, this, "Label1", 1181, 32);
  Label1->Anchors = kTopRight;

  Label2 = place<TLabel>(this, this, "Label2", 1168, 64);
  Label2->Anchors = kTopRight;

  _iso = place<TLabel>(this, this, "_iso", 1099, 248, 49, 25);
  _iso->Anchors = kTopRight;
  _iso->Text = "ISO";
  _iso->FontSize = 14;

  ISO = place<TComboBox>(this, this, "ISO", 1170, 248);
  ISO->Anchors = kTopRight;
  // Up to 16 entries show at once before the open list scrolls.
  ISO->DropDownCount = 16;
  // The list is still empty here. With the handler attached from the start, filling code that sets
  // the list's position later also runs ISOChange, not just the user's choice.
  ISO->OnChange = Handler(this, &TForm1::ISOChange);

  LiveView = place<TColorButton>(this, this, "LiveView", 1048, 272, 97, 49);
  LiveView->StyleLookup = "LiveViewStyle1";
  LiveView->Color = claChartreuse;
  LiveView->OnClick = Handler(this, &TForm1::LiveViewClick);

  Cameras = place<TGroupBox>(this, this, "Cameras", 1051, 480, 126, 100);
  Cameras->Anchors = kTopRight;
  Cameras->Text = "Camera Selection";

  // The parent is the group box, so both radio buttons move with it when its right anchor shifts
  // it.
  Canon = place<TRadioButton>(this, Cameras, "Canon", 24, 24);
  Canon->Text = "Canon";
  Canon->OnClick = Handler(this, &TForm1::CanonClick);

  Nikon = place<TRadioButton>(this, Cameras, "Nikon", 24, 72);
  Nikon->Text = "Nikon";
  Nikon->OnClick = Handler(this, &TForm1::NikonClick);

  Camera_Name = place<TLabel>(this, this, "Camera_Name", 1059, 584, 161, 17);
  Camera_Name->Anchors = kTopRight;
  Camera_Name->Text = "Camera Name";

  Timer1 = new TTimer(this);
  Timer1->Name = "Timer1";
  // Switched off before the handler is attached, so no tick arrives until other code enables the
  // timer. The interval is in milliseconds: 100 gives about ten ticks a second.
  Timer1->Enabled = false;
  Timer1->Interval = 100;
  Timer1->OnTimer = Handler(this, &TForm1::Timer1Timer);

  Movie = place<TCornerButton>(this, this, "Movie", 1067, 400, 60, 60);
  Movie->Anchors = kTopRight;
  Movie->Text = "Movie";
  Movie->StyleLookup = "MovieStyle1";
  // Radii of half the 60 by 60 size round the corners into a full circle; change the size and the
  // radii together.
  Movie->XRadius = 30;
  Movie->YRadius = 30;
  Movie->OnClick = Handler(this, &TForm1::MovieClick);

  Label3 = place<TLabel>(this, this, "Label3", 1147, 424);
  Label3->Anchors = kTopRight;
  Label3->Text = "recording time";

  ColorButton1 = place<TColorButton>(this, this, "ColorButton1", 1056, 336, 80, 33);
  ColorButton1->StyleLookup = "ColorButton1Style1";
  ColorButton1->Color = claDarkgreen;
  ColorButton1->OnClick = Handler(this, &TForm1::ColorButton1Click);

  Compression = place<TLabel>(this, this, "Compression", 1093, 120, 193, 17);
  Compression->Anchors = kTopRight;
  Compression->Text = "Compression and/or Quality";

  // Spans 1048 to 1270, nearly the whole column up to the client edge at 1274, so there is little
  // room to widen it.
  CompLevel = place<TComboBox>(this, this, "CompLevel", 1048, 152, 222, 22);
  CompLevel->Anchors = kTopRight;
  CompLevel->DropDownCount = 32;
  CompLevel->OnChange = Handler(this, &TForm1::CompLevelChange);

  ImageSize = place<TLabel>(this, this, "ImageSize", 1101, 184, 49, 17);
  ImageSize->Anchors = kTopRight;
  ImageSize->Text = "ImageSize";

  WhiteB = place<TLabel>(this, this, "WhiteB", 1101, 216, 49, 17);
  WhiteB->Anchors = kTopRight;
  WhiteB->Text = "WhiteB";

  Image_Size = place<TComboBox>(this, this, "Image_Size", 1173, 184);
  Image_Size->Anchors = kTopRight;
  Image_Size->OnChange = Handler(this, &TForm1::Image_SizeChange);

  White_Balance = place<TComboBox>(this, this, "White_Balance", 1173, 216);
  White_Balance->Anchors = kTopRight;
  White_Balance->OnChange = Handler(this, &TForm1::White_BalanceChange);

  transferprogress = place<TProgressBar>(this, this, "transferprogress", 1080, 616, 161, 20);
  transferprogress->Anchors = kTopRight;

  LiveAFMain = place<TComboBox>(this, this, "LiveAFMain", 1160, 288);
  LiveAFMain->Anchors = kTopRight;
  LiveAFMain->OnChange = Handler(this, &TForm1::LiveAFMainChange);

  LiveAFSub = place<TComboBox>(this, this, "LiveAFSub", 1161, 339);
  LiveAFSub->Anchors = kTopRight;
  LiveAFSub->OnChange = Handler(this, &TForm1::LiveAFSubChange);

  Both = place<TButton>(this, this, "Both", 1184, 520);
  Both->Text = "Both";
  // Created hidden and placed just right of the Cameras box, which ends at 1051 + 126 = 1177. It
  // belongs to the form, not to the box, so hiding or moving the box does not affect it.
  Both->Visible = false;
  Both->OnClick = Handler(this, &TForm1::BothClick);

  BatteryLevel = place<TProgressBar>(this, this, "BatteryLevel", 1080, 656, 129, 20);
  BatteryLevel->Anchors = kTopRight;
  BatteryLevel->StyleLookup = "BatteryLevelStyle1";

  Label4 = place<TLabel>(this, this, "Label4", 1224, 656, 88, 17);
  Label4->Anchors = kTopRight;
  Label4->Text = "Label4";

  Label5 = place<TLabel>(this, this, "Label5", 1040, 616, 33, 17);
  Label5->Anchors = kTopRight;
  Label5->Text = "Trans.";

  Label6 = place<TLabel>(this, this, "Label6", 1042, 656, 33, 17);
  Label6->Anchors = kTopRight;
  Label6->Text = "Batt.";

  Label7 = place<TLabel>(this, this, "Label7", 1168, 83);

  OnClose = Handler(this, &TForm1::FormClose);
}
