// The main window: every control the user drives the cameras with, and their handlers.
#pragma once

#include "fmx/Fmx.h"

class Camera;

class TForm1 : public TForm {
 public:  // published
  TImage* Image1;
  TColorButton* ToBox;
  TColorButton* ToFile;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* _iso;
  TComboBox* ISO;
  TColorButton* LiveView;
  TGroupBox* Cameras;
  TRadioButton* Canon;
  TRadioButton* Nikon;
  TLabel* Camera_Name;
  TTimer* Timer1;
  TCornerButton* Movie;
  TStyleBook* StyleBook1;
  TLabel* Label3;
  TColorButton* ColorButton1;
  TLabel* Compression;
  TComboBox* CompLevel;
  TLabel* ImageSize;
  TLabel* WhiteB;
  TComboBox* Image_Size;
  TComboBox* White_Balance;
  TProgressBar* transferprogress;
  TComboBox* LiveAFMain;
  TComboBox* LiveAFSub;
  TButton* Both;
  TProgressBar* BatteryLevel;
  TLabel* Label4;
  TLabel* Label5;
  TLabel* Label6;
  TLabel* Label7;

  void ToBoxClick(TObject* Sender);
  void MovieClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void ToFileClick(TObject* Sender);
  void LiveViewClick(TObject* Sender);
  void ISOChange(TObject* Sender);
  void ColorButton1Click(TObject* Sender);
  void CanonClick(TObject* Sender);
  void NikonClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void CompLevelChange(TObject* Sender);
  void Image_SizeChange(TObject* Sender);
  void White_BalanceChange(TObject* Sender);
  void LiveAFMainChange(TObject* Sender);
  void LiveAFSubChange(TObject* Sender);
  void BothClick(TObject* Sender);

 private:
  TStopwatch movieStopwatch;

  // The window as designed: creates every control with its place, look and handler.
  void loadDesign();

 public:
  explicit TForm1(TComponent* Owner);
};

extern TForm1* Form1;
extern Camera* theCamera;
