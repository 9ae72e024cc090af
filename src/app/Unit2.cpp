// The live view window as designed: fixed size, no border icons, hidden until live view runs.
#include "app/Unit2.h"

#include "app/Unit1.h"
#include "shared/TransferState.h"

TForm2* Form2;

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
  Name = "Form2";
  // A window of the main window: a click on the main window does not bury it.
  ParentForm = Form1;
  Caption = "Live View";
  BorderIcons = TBorderIcons();
  BorderStyle = TFmxFormBorderStyle::Single;
  ClientWidth = 655;
  ClientHeight = 380;
  Left = 7;
  Top = 30;

  Image1 = new TImage(this);
  Image1->Name = "Image1";
  Image1->Parent = this;
  Image1->SetBounds(8, 8, 640, 360);
  Image1->WrapMode = TImageWrapMode::Stretch;
  OnClose = Handler(this, &TForm2::FormClose);
}

// The window manager's close ends live view as the second LiveView click does; otherwise the
// window would hide while live view runs on underneath. Where that click is ignored (during a
// capture), the window stays.
void TForm2::FormClose(TObject*, TCloseAction& Action) {
  if (liveViewOn != 0) Form1->LiveViewClick(Form1->LiveView);
  if (liveViewOn != 0) Action = TCloseAction::caNone;
}
