// The main window: every control the user drives the cameras with, and their handlers.
#pragma once

#include <cstdint>

#include "app/CameraWaits.h"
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
  CameraWaits cameraWaits;
  // When the transfer bar last moved (GetTickCount).
  std::uint32_t lastTransferMove = 0;

  // The window as designed: creates every control with its place, look and handler.
  void loadDesign();
  // Live view ends as its own button ends it: the camera's live view off, the loop's flag
  // cleared, the live view window closed, the button back to its colour.
  void endLiveView();
  // One pass of the live view loop; the frame's focus frame is drawn around the control's
  // centre cx, cy for the Nikon camera.
  void runLiveViewPass(int cx, int cy);
  void setMovieFace(TAlphaColor colour);
  void showWaiting(bool waiting);
  bool brandSwitchAllowed() const;
  void showBrandButtons();
  void showBatteryLevel();
  void waitForMovieFile();

 public:
  // The wait for the movie file gives up after this long without the transfer moving: a file
  // that never comes (the recording did not stop, its download failed) must not keep the window
  // waiting for ever. Tests shorten it.
  static inline std::uint32_t movieWaitLimitMs = 60000;

  // The two halves of a live view pass, on their own so that the window's part can be measured
  // apart from the camera's: fetch the next frame (false: nothing to show), then show it.
  bool fetchLiveViewFrame();
  void showLiveViewFrame(int cx, int cy);

  explicit TForm1(TComponent* Owner);
  ~TForm1() override;
};

extern TForm1* Form1;
extern Camera* theCamera;
// A movie recording runs.
extern int movieOn;

// The settings lists, refilled from the selected camera (fillCommonLists: ISO and compression),
// the Canon camera (white balance, focus mode) or the Nikon camera (image size, white balance,
// focus mode and area). Setting each list's position sends the camera its current value.
void fillCommonLists();
void fillCanonLists();
void fillNikonLists();

// A delivered picture into Form1's Image1, decoded for the size it is shown at; the placeholder
// and "can't display" in Label1 when it cannot be decoded.
void showDeliveredPicture(const std::uint8_t* picture, std::int32_t size);
