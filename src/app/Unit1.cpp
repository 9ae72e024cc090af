// The main window's start-up, camera selection, settings lists, capture, live view and movie
// handlers.
#include "app/Unit1.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/Unit2.h"
#include "camera/Camera.h"
#include "canon/CanonState.h"
#include "fmx/PaintingSleep.h"
#include "nikon/NikonState.h"
#include "shared/DiagnosticText.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

TForm1* Form1;
Camera* theCamera;
int movieOn = 0;

namespace {

constexpr int kMainsPower = -1;

// The texts of the window's own focus-area list, for the Nikon area values 0, 1 and 2.
constexpr const char* kFocusAreaTexts[] = {"FACE Recog.", "Wide Area", "Normal Area"};

// A slot of savedFileNames as a text; a slot the back end filled to its end still stops there.
String savedName(int slot) {
  const char* name = savedFileNames[slot];
  return String(name, strnlen(name, sizeof savedFileNames[slot]));
}

// A focus frame edge in control units, truncated towards zero. The camera reports the edges, so
// one far outside the int range is held at its end rather than overflowing.
int toControlUnits(float value) {
  if (!(value > static_cast<float>(INT_MIN))) return INT_MIN;
  if (!(value < static_cast<float>(INT_MAX))) return INT_MAX;
  return static_cast<int>(value);
}

void selectCanon() {
  theCamera->nikonSelected = false;
  theCamera->canonSelected = true;
}

void selectNikon() {
  theCamera->nikonSelected = true;
  theCamera->canonSelected = false;
}

// Whether a list's texts also go to the debug output as they are added.
enum class EchoTexts { no, yes };

// One list: emptied, loaded by the caller, then filled with `count` texts and positioned.
template <typename TextOf>
void fillList(TComboBox* list, int count, TextOf textOf, int position, EchoTexts echo) {
  for (int i = 0; i < count; ++i) {
    const char* text = textOf(i);
    if (echo == EchoTexts::yes) OutputDebugStringA(text);
    list->Items->Add(text);
  }
  list->ItemIndex = position;
}

}  // namespace

void fillCommonLists() {
  theCamera->loadIsoList();
  Form1->ISO->Clear();
  char(*isoTexts)[200] = theCamera->isoTexts();
  fillList(Form1->ISO, theCamera->getIsoCount(), [isoTexts](int i) { return isoTexts[i]; },
           theCamera->getIsoCurrent() - 1, EchoTexts::no);

  Form1->CompLevel->Clear();
  theCamera->loadCompressionList();
  char(*compressionTexts)[200] = theCamera->compressionTexts();
  fillList(Form1->CompLevel, theCamera->getCompressionCount(), [compressionTexts](int i) { return compressionTexts[i]; },
           theCamera->getCompressionCurrent() - 1, EchoTexts::yes);
}

void fillCanonLists() {
  CanonCamera& canon = *theCamera;
  Form1->White_Balance->Clear();
  canon.loadWhiteBalanceList();
  fillList(Form1->White_Balance, canon.whiteBalanceCount, [](int i) { return canonWhiteBalanceTexts[i]; },
           canon.whiteBalanceCurrent - 1, EchoTexts::yes);

  Form1->LiveAFMain->Clear();
  canon.loadAFModeList();
  fillList(Form1->LiveAFMain, canon.afModeCount, [](int i) { return canonAFModeTexts[i]; }, canon.afModeCurrent - 1,
           EchoTexts::yes);
}

void fillNikonLists() {
  NikonCamera& nikon = *theCamera;
  Form1->Image_Size->Clear();
  nikon.loadImageSizeList();
  fillList(Form1->Image_Size, nikon.imageSizeCount, [](int i) { return imageSizeTexts[i]; }, nikon.imageSizeCurrent - 1,
           EchoTexts::yes);

  Form1->White_Balance->Clear();
  nikon.loadWhiteBalanceList();
  fillList(Form1->White_Balance, nikon.whiteBalanceCount, [](int i) { return whiteBalanceTexts[i]; },
           nikon.whiteBalanceCurrent - 1, EchoTexts::yes);

  Form1->LiveAFMain->Clear();
  nikon.loadAFModeList();
  debugPrintf("0:%d 1:%d\n", static_cast<int>(afModeValues[0]), static_cast<int>(afModeValues[1]));
  fillList(Form1->LiveAFMain, nikon.nofafmode, [](int i) { return afModeText(afModeValues[i]); }, nikon.afinde,
           EchoTexts::yes);

  Form1->LiveAFSub->Clear();
  nikon.loadAFArea();
  fillList(Form1->LiveAFSub, 3, [](int i) { return kFocusAreaTexts[i]; }, nikon.afareainde, EchoTexts::yes);
}

void showDeliveredPicture(const std::uint8_t* picture, std::int32_t size) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(picture, size);
  stream->Position = 0;
  auto bitmap = std::make_unique<TBitmap>();
  try {
    bitmap->LoadFromStreamForDisplay(stream.get(), Form1->Image1->Width, Form1->Image1->Height);
  } catch (const EBitmapLoadingFailed&) {
    Form1->Label1->Text = "can't display";
    TResourceStream placeholderStream(HInstance, "PngImage_1", RT_RCDATA);
    TBitmap placeholder;
    placeholder.LoadFromStream(&placeholderStream);
    Form1->Image1->Bitmap->Assign(&placeholder);
    return;
  }
  Form1->Image1->Bitmap->Assign(bitmap.get());
}

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  loadDesign();
  setTransferProgressDisplay([this](int percent) {
    lastTransferMove = GetTickCount();
    transferprogress->Value = static_cast<float>(percent);
    // A transfer holds the UI thread from step to step: the windows repaint and the recording
    // time ticks here, the user's input held back as in the cameras' other waits.
    fmx::paintDueWork();
  });
  cameraWaits.onCommandsRunning = [this](bool running) { showWaiting(running); };
  Top = 70;
  Left = 669;
  MoveOntoScreen();  // a screen too small for the design place would hide most controls
  theCamera = new Camera();
  if (theCamera->cameraCount == 2) {
    Canon->Enabled = true;
    Nikon->Enabled = true;
    Canon->IsChecked = true;
    selectCanon();
    Both->Visible = true;
  } else if (theCamera->cameraCount == 1) {
    if (theCamera->nikonSelected) {
      Nikon->Enabled = true;
      Canon->Enabled = false;
      Nikon->IsChecked = true;
    }
    if (theCamera->canonSelected) {
      Canon->Enabled = true;
      Canon->IsChecked = true;
      Nikon->Enabled = false;
    }
  } else {
    ShowMessage("Camera lookup failure");
    Application->Terminate();
    return;
  }
  Timer1->Enabled = false;
  movieStopwatch = TStopwatch::Create();
  Camera_Name->Text = theCamera->cameraName();
  transferprogress->Value = 0;
  fillCommonLists();
  if (theCamera->nikonSelected) {
    fillNikonLists();
  } else if (theCamera->canonSelected) {
    fillCanonLists();
  }
  if (theCamera->canonSelected) {
    Image_Size->Visible = false;
    ImageSize->Visible = false;
    LiveAFSub->Visible = false;
  }
  showBatteryLevel();
  const TAnchors topRight = TAnchors() << TAnchorKind::akTop << TAnchorKind::akRight;
  ToBox->Anchors = topRight;
  ToFile->Anchors = topRight;
  LiveView->Anchors = topRight;
  ColorButton1->Anchors = topRight;
}

// The transfer bar goes with the window; the progress callbacks must not reach it afterwards.
TForm1::~TForm1() { setTransferProgressDisplay({}); }

void TForm1::endLiveView() {
  theCamera->stopLiveView();
  liveViewOn = 0;
  Form2->Close();
  LiveView->Color = claChartreuse;
}

// A brand click while a capture or the movie wait runs would change the camera its result is
// read from, and one during a recording would leave the recording camera running with no way to
// stop it: it is ignored then, like the capture clicks.
bool TForm1::brandSwitchAllowed() const { return !cameraWaits.commandRunning() && movieOn == 0; }

void TForm1::CanonClick(TObject*) {
  if (Canon->IsChecked || !brandSwitchAllowed()) return;
  if (liveViewOn != 0) endLiveView();  // still on the Nikon camera: the flags have not changed yet
  Canon->IsChecked = true;
  selectCanon();
  Camera_Name->Text = theCamera->cameraName();
  fillCommonLists();
  fillCanonLists();
  ImageSize->Visible = false;
  Image_Size->Visible = false;
  LiveAFSub->Visible = false;
  showBatteryLevel();
}

void TForm1::NikonClick(TObject*) {
  if (Nikon->IsChecked || !brandSwitchAllowed()) return;
  if (liveViewOn != 0) endLiveView();
  Nikon->IsChecked = true;
  selectNikon();
  ImageSize->Visible = true;
  Image_Size->Visible = true;
  LiveAFSub->Visible = true;
  Camera_Name->Text = theCamera->cameraName();
  fillCommonLists();
  fillNikonLists();
  showBatteryLevel();
}

// "AC" stands beside the bar of the selected camera only while that camera runs on mains, and the
// bar is full then: an empty one would read as a dead battery.
void TForm1::showBatteryLevel() {
  const int level = theCamera->getBatteryLevel();
  const bool mains = level == kMainsPower;
  if (mains) Label4->Text = "AC";
  Label4->Visible = mains;
  BatteryLevel->Value = mains ? 100.0f : static_cast<float>(level);
}

// While a capture or the movie wait runs, the wait cursor over both windows tells the user why
// capture, movie and live view clicks do nothing. What the user did meanwhile that still waits to
// be handled is dropped when the wait ends, as the clicks in it were.
void TForm1::showWaiting(bool waiting) {
  if (!waiting) fmx::dropInputOfWait();
  const TCursor pointer = waiting ? crHourGlass : crDefault;
  Cursor = pointer;
  Form2->Cursor = pointer;
  showBrandButtons();
}

// Greyed while a brand click is ignored: the toolkit would still check the clicked button.
void TForm1::showBrandButtons() { Cameras->Enabled = brandSwitchAllowed(); }

// A close that arrives while a capture, the live view loop or the movie wait runs (they pump
// the messages that bring it) must not destroy the camera under them: the quit message ends
// every wait, and the camera goes when the outermost one has returned.
void TForm1::FormClose(TObject*, TCloseAction&) {
  if (liveViewOn != 0) {
    liveViewOn = 0;
    theCamera->stopLiveView();
  }
  if (cameraWaits.anyRunning()) PostQuitMessage(0);
  cameraWaits.finishAfterWaits([] {
    if (theCamera == nullptr) return;
    delete theCamera;
    theCamera = nullptr;
  });
}

void TForm1::ISOChange(TObject*) { theCamera->setIso(ISO->ItemIndex); }

void TForm1::CompLevelChange(TObject*) {
  const int position = CompLevel->ItemIndex;
  theCamera->setCompression(position);
  imagesPerShot = CompLevel->Items->Strings[position].find('+') != String::npos ? 2 : 1;
}

void TForm1::Image_SizeChange(TObject*) { theCamera->NikonCamera::setImageSize(Image_Size->ItemIndex); }

void TForm1::White_BalanceChange(TObject*) { theCamera->setWhiteBalance(White_Balance->ItemIndex); }

void TForm1::LiveAFMainChange(TObject*) {
  if (theCamera->canonSelected) {
    theCamera->CanonCamera::setAFMode(LiveAFMain->ItemIndex);
  } else if (theCamera->nikonSelected) {
    theCamera->NikonCamera::setAFMode(LiveAFMain->ItemIndex);
  }
}

void TForm1::LiveAFSubChange(TObject*) {
  if (theCamera->nikonSelected) theCamera->setAFArea(static_cast<std::uint32_t>(LiveAFSub->ItemIndex));
}

void TForm1::ColorButton1Click(TObject*) { theCamera->autoFocus(); }

// A capture or movie click while a capture or the movie wait runs would start a second one
// inside the first; such clicks are ignored.
void TForm1::ToBoxClick(TObject*) {
  if (cameraWaits.commandRunning()) return;
  const CameraWaits::Scope waiting(cameraWaits, CameraWaits::Kind::command);
  showBatteryLevel();
  transferprogress->Value = 0;
  theCamera->captureToMemory();
  if (theCamera->isCaptureSucceeded() == 0) {
    Label1->Text = "capture error";
    return;
  }
  const std::uint8_t* picture = theCamera->getDeliveredPicture();
  const std::int32_t size = theCamera->getDeliveredSize();
  char sizeText[32];
  std::snprintf(sizeText, sizeof sizeText, "size:%ld", static_cast<long>(size));
  Label1->Text = sizeText;
  showDeliveredPicture(picture, size);
}

void TForm1::ToFileClick(TObject*) {
  if (cameraWaits.commandRunning()) return;
  const CameraWaits::Scope waiting(cameraWaits, CameraWaits::Kind::command);
  transferprogress->Value = 0;
  savedFileNames[0][0] = '\0';
  savedFileNames[1][0] = '\0';
  theCamera->captureToFile();
  if (theCamera->isCaptureSucceeded() == 0) {
    Label1->Text = "capture error";
    return;
  }
  showBatteryLevel();
  debugPrintf("filename in fname is [%s]\n", fname);
  Label2->Text = savedName(0);
  Label7->Text = savedName(1);
  Invalidate();
}

void TForm1::BothClick(TObject*) {
  if (cameraWaits.commandRunning()) return;
  const CameraWaits::Scope waiting(cameraWaits, CameraWaits::Kind::command);
  theCamera->releaseForBoth();
  theCamera->CanonCamera::captureToFile();
  Label7->Text = savedName(0);
  theCamera->downloadForBoth();
  Label2->Text = savedName(0);
}

// A click while a capture or the movie wait runs is ignored like the capture clicks: a live view
// loop started there would run inside that wait and hold it up.
void TForm1::LiveViewClick(TObject*) {
  if (cameraWaits.commandRunning()) return;
  const int cx = static_cast<int>(Form2->Image1->Width * 0.5f);
  const int cy = static_cast<int>(Form2->Image1->Height * 0.5f);
  showBatteryLevel();
  if (liveViewOn != 0) {
    // The loop of the earlier, still running click ends after its current pass.
    endLiveView();
    return;
  }
  const CameraWaits::Scope waiting(cameraWaits, CameraWaits::Kind::liveView);
  liveViewOn = 1;
  Form2->Show();
  Form2->Top = Top;
  Form2->Left = 5;
  {
    // A second click that comes while the camera starts (a double click) ends it in the loop.
    const fmx::InputReplay replay;
    theCamera->startLiveView();
  }
  LiveView->Color = claLightslategray;
  while (liveViewOn != 0) runLiveViewPass(cx, cy);
}

// Every pass ends by running the pending messages: the rest of the window, the second
// LiveView click among it, runs here.
void TForm1::runLiveViewPass(int cx, int cy) {
  if (fetchLiveViewFrame()) showLiveViewFrame(cx, cy);
  Application->ProcessMessages();
}

// Releases the previous frame and fetches the next. A failed fetch may leave the previous
// frame's address behind, whose buffer or stream is released now: such a pass shows nothing.
bool TForm1::fetchLiveViewFrame() {
  if (theCamera->nikonSelected && nikonLiveViewData != nullptr) {
    std::free(nikonLiveViewData);
    nikonLiveViewData = nullptr;
  }
  if (theCamera->canonSelected && liveViewStream != nullptr) {
    theCamera->releaseRef(liveViewStream);
    liveViewStream = nullptr;
  }
  afFrameValid = 0;
  {
    // Every control works during live view: a click while the camera sleeps is handled after.
    const fmx::InputReplay replay;
    theCamera->fetchLiveViewImage();
  }
  if (theCamera->nikonSelected) return nikonLiveViewData != nullptr;
  return theCamera->getLiveViewBuffer() != nullptr && theCamera->getLiveViewSize() > 0;
}

void TForm1::showLiveViewFrame(int cx, int cy) {
  TImage* const image = Form2->Image1;
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(theCamera->getLiveViewBuffer(), theCamera->getLiveViewSize());
  stream->Position = 0;
  auto bitmap = std::make_unique<TBitmap>();
  try {
    bitmap->LoadLiveViewFrame(stream.get(), image->Width, image->Height);
  } catch (const EBitmapLoadingFailed&) {
    // A frame that cannot be decoded ends live view, as its button would.
    endLiveView();
    return;
  }
  image->Bitmap->Assign(bitmap.get());

  const float controlWidth = image->Width;
  const float controlHeight = image->Height;
  const float px = static_cast<float>(bitmap->Width()) / controlWidth;
  const float py = static_cast<float>(bitmap->Height()) / controlHeight;
  // Before the camera reports its coordinate system there is nothing to scale the frame by.
  const bool canonCoordinatesKnown = evfCoordWidth > 0 && evfCoordHeight > 0;
  float kx = 0;
  float ky = 0;
  if (!theCamera->nikonSelected && canonCoordinatesKnown) {
    kx = controlWidth / static_cast<float>(evfCoordWidth);
    ky = controlHeight / static_cast<float>(evfCoordHeight);
  }
  bitmap.reset();
  stream.reset();

  int left, top, right, bottom;
  if (theCamera->canonSelected) {
    if (!canonCoordinatesKnown) return;
    left = toControlUnits(kx * static_cast<float>(afFrameLeft));
    top = toControlUnits(ky * static_cast<float>(afFrameTop));
    right = toControlUnits(kx * static_cast<float>(afFrameRight));
    bottom = toControlUnits(ky * static_cast<float>(afFrameBottom));
  } else if (theCamera->nikonSelected) {
    const int a = evfZoomWidth / 2;
    const int b = evfZoomHeight / 2;
    left = cx - a;
    top = cy - b;
    right = cx + a;
    bottom = cy + b;
  } else {
    return;
  }
  const TRectF frame(static_cast<float>(left) * px, static_cast<float>(top) * py, static_cast<float>(right) * px,
                     static_cast<float>(bottom) * py);

  TCanvas* canvas = image->Bitmap->Canvas;
  canvas->BeginScene();
  canvas->Stroke->Kind = TBrushKind::Solid;
  canvas->Stroke->Color = afFrameValid != 0 ? claLime : claLightgray;
  canvas->Stroke->Thickness = 1.0f;
  canvas->DrawRect(frame, 0, 0, AllCorners, 0.8f, TCornerType::Round);
  canvas->EndScene();
}

void TForm1::setMovieFace(TAlphaColor colour) {
  if (auto* face = dynamic_cast<TRectangle*>(Movie->FindStyleResource("background"))) face->Fill->Color = colour;
}

// Dispatches messages until the movie's transfer is done, the application quits, or the transfer
// has not moved for movieWaitLimitMs.
void TForm1::waitForMovieFile() {
  lastTransferMove = GetTickCount();
  // Wakes the pump to look at the limit when nothing else arrives.
  const UINT_PTR wake = SetTimer(nullptr, 0, 100, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (theCamera->isTransferDone() != 0) break;
    if (GetTickCount() - lastTransferMove >= movieWaitLimitMs) break;
  }
  KillTimer(nullptr, wake);
}

void TForm1::MovieClick(TObject*) {
  if (cameraWaits.commandRunning()) return;
  if (movieOn != 0) {
    // The time shown is the recording's: it ends at this click, not when the file has come.
    movieStopwatch.Stop();
    Timer1Timer(Timer1);
  }
  showBatteryLevel();
  if (movieOn != 0) {
    const CameraWaits::Scope waiting(cameraWaits, CameraWaits::Kind::command);
    // Only a movie file that arrives names itself; an earlier picture's name is not the movie's.
    savedFileNames[0][0] = '\0';
    theCamera->stopMovie();
    if (liveViewOn != 0) endLiveView();
    movieOn = 0;
    Timer1->Enabled = false;
    setMovieFace(claRed);
    waitForMovieFile();
    if (savedFileNames[0][0] != '\0') Label2->Text = savedName(0);
  } else {
    theCamera->startMovie();
    movieOn = 1;
    transferprogress->Value = 0;
    setMovieFace(claBlack);
    movieStopwatch.Reset();
    movieStopwatch.Start();
    Timer1->Interval = 250;
    Timer1->Enabled = true;
    showBrandButtons();
  }
}

// Shows the recording time to a tenth of a second: the standard text cut after 10 characters.
void TForm1::Timer1Timer(TObject*) { Label3->Text = movieStopwatch.Elapsed().ToString().substr(0, 10); }
