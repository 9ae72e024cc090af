// The live view window as designed: fixed size, no border icons, hidden until live view runs.
#include "app/Unit2.h"

TForm2* Form2;

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
  Name = "Form2";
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
}
