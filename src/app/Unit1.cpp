// The main window's start-up and handlers.
#include "Unit1.h"

#include "camera/TransferState.h"

TForm1* Form1;
Camera* theCamera;

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  loadDesign();
  Top = 70;
  Left = 669;
  Timer1->Enabled = false;
  movieStopwatch = TStopwatch::Create();
  transferprogress->Value = 0;
  const TAnchors topRight = TAnchors() << TAnchorKind::akTop << TAnchorKind::akRight;
  ToBox->Anchors = topRight;
  ToFile->Anchors = topRight;
  LiveView->Anchors = topRight;
  ColorButton1->Anchors = topRight;
}

void TForm1::ToBoxClick(TObject*) {}

void TForm1::MovieClick(TObject*) {}

// Shows the recording time to a tenth of a second: the standard text cut after 10 characters.
void TForm1::Timer1Timer(TObject*) { Label3->Text = movieStopwatch.Elapsed().ToString().substr(0, 10); }

void TForm1::ToFileClick(TObject*) {}

void TForm1::LiveViewClick(TObject*) {}

void TForm1::ISOChange(TObject*) {}

void TForm1::ColorButton1Click(TObject*) {}

void TForm1::CanonClick(TObject*) {}

void TForm1::NikonClick(TObject*) {}

void TForm1::FormClose(TObject*, TCloseAction&) {}

void TForm1::CompLevelChange(TObject*) {}

void TForm1::Image_SizeChange(TObject*) {}

void TForm1::White_BalanceChange(TObject*) {}

void TForm1::LiveAFMainChange(TObject*) {}

void TForm1::LiveAFSubChange(TObject*) {}

void TForm1::BothClick(TObject*) {}
