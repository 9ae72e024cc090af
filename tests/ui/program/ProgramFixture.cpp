#include "ui/program/ProgramFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "canon/CanonState.h"
#include "fmx/TimeSpan.h"
#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "ui/support/DialogRecorder.h"
#include "win32/Win32.h"

namespace {

// Everything the program keeps between operations, as at the start of a process.
void resetProgramState() {
  fileto = transfered = imagesPerShot = imagesPending = downloadDone = 0;
  deliveredPicture = nullptr;
  deliveredSize = 0;
  fname[0] = '\0';
  std::fill(&savedFileNames[0][0], &savedFileNames[0][0] + sizeof savedFileNames, '\0');
  movieMode = false;
  evfCoordWidth = evfCoordHeight = evfZoomWidth = evfZoomHeight = 0;
  afFrameValid = afFrameLeft = afFrameRight = afFrameTop = afFrameBottom = 0;
  liveViewStream = nullptr;
  liveViewOn = 0;
  movieOn = 0;
  savedFileCount = 0;
  g_bFileRemoved = false;
  cancelRequested = 0;
  cameratype = 0;
  std::free(nikonLiveViewData);
  nikonLiveViewData = nullptr;
}

}  // namespace

void ProgramTest::SetUp() {
  resetProgramState();
  recordedDialogs().clear();
  win32::resetMessageQueue();
  win32::setDebugSink([this](const char* text) { debug_ += text; });
  win32::setSleepHook([](DWORD) {});
  // A wait that a test lets run out ends soon.
  CanonCamera::captureWaitLimitMs = 2000;
  NikonWaitLimits::commandPolls = 500;
  NikonWaitLimits::itemWaitMs = 2000;
  NikonWaitLimits::deliveryWaitMs = 2000;
  EdsSimReset();
  EdsSimAttachCameras(0);
}

void ProgramTest::TearDown() {
  delete theCamera;
  theCamera = nullptr;
  resetProgramState();
  delete Form2;
  delete Form1;
  Form2 = nullptr;
  Form1 = nullptr;
  nikonSimulator.unload();
  EdsSimReset();
  fmx::setTimeStampSource({});
  win32::setSleepHook({});
  win32::setDebugSink({});
  win32::resetMessageQueue();
  CanonCamera::captureWaitLimitMs = 60000;
  NikonWaitLimits::commandPolls = 60000;
  NikonWaitLimits::itemWaitMs = 60000;
  NikonWaitLimits::deliveryWaitMs = 60000;
}

void ProgramTest::attach(int canonCameras, bool nikonCamera) {
  EdsSimSetNoDelays();
  EdsSimSetImageScale(20);
  ASSERT_EQ(EdsSimAttachCameras(canonCameras), 0);
  for (int camera = 0; camera < canonCameras; ++camera) EdsSimSetModelName(camera, kCanonModel);
  if (!nikonCamera) return;
  testsupport::installMaidModule();
  ASSERT_TRUE(nikonSimulator.load());
  nikon.Reset();
  nikon.SetCameraName(kNikonModel);
}

void ProgramTest::start() {
  Application->CreateForm(&Form1);
  Application->CreateForm(&Form2);
  Application->RealCreateForms();
  ASSERT_NE(Form1, nullptr);
  ASSERT_NE(Form2, nullptr);
  Form1->Show();
  QApplication::processEvents();
}

void ProgramTest::click(TControl* control) {
  QWidget* widget = control->widget();
  // A radio button takes clicks on its indicator and text only.
  const QPoint at = dynamic_cast<TRadioButton*>(control) != nullptr ? QPoint(6, widget->height() / 2)
                                                                    : widget->rect().center();
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void ProgramTest::pick(TComboBox* list, const std::string& text) {
  auto* box = qobject_cast<QComboBox*>(list->widget());
  ASSERT_NE(box, nullptr);
  const int index = box->findText(QString::fromStdString(text), Qt::MatchExactly);
  ASSERT_GE(index, 0) << text;
  box->showPopup();
  QAbstractItemView* view = box->view();
  view->setCurrentIndex(box->model()->index(index, box->modelColumn()));
  QTest::keyClick(view, Qt::Key_Return);
}

std::vector<std::string> ProgramTest::entries(TComboBox* list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list->Items->Count(); ++i) texts.push_back(list->Items->Strings[i]);
  return texts;
}

std::string ProgramTest::selectedText(TComboBox* list) {
  const int index = list->ItemIndex;
  return index < 0 ? std::string() : list->Items->Strings[index];
}

int ProgramTest::runLiveView(const std::function<void(int pass)>& duringPass) {
  constexpr int kMostPasses = 500;
  int pass = 0;
  bool inside = false;
  // A zero timer fires once in each pass's message processing; handlers the test runs there
  // may pump messages themselves, which does not count as a pass.
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (inside) return;
    inside = true;
    if (++pass > kMostPasses) {
      ADD_FAILURE() << "live view still running after " << kMostPasses << " passes";
      ticker.stop();
      click(Form1->LiveView);
    } else {
      duringPass(pass);
    }
    inside = false;
  });
  ticker.start();
  click(Form1->LiveView);
  ticker.stop();
  return pass;
}

std::vector<EdsUInt32> ProgramTest::canonWrites(EdsPropertyID id) {
  std::vector<EdsUInt32> values;
  for (int i = 0; i < EdsSimPropertyWriteCount(); ++i) {
    EdsSimPropertyWrite write{};
    EdsSimGetPropertyWrite(i, &write);
    if (write.id == id) values.push_back(write.value);
  }
  return values;
}

int ProgramTest::canonTakePictureCommands() {
  int count = 0;
  for (int i = 0; i < EdsSimCommandCount(); ++i) {
    EdsSimCommandRecord record{};
    EdsSimGetCommand(i, &record);
    if (record.command == kEdsCmdTakePicture) ++count;
  }
  return count;
}

std::vector<std::int64_t> ProgramTest::nikonSets(std::uint32_t capability) const {
  std::vector<std::int64_t> values;
  for (std::uint32_t i = 0; i < nikon.SetRecordCount(); ++i) {
    MaidSimCommandRecord record{};
    if (nikon.GetSetRecord(i, &record) == 0 && record.capability == capability) values.push_back(record.value);
  }
  return values;
}

int ProgramTest::nikonStarts(std::uint32_t capability) const {
  int count = 0;
  for (std::uint32_t i = 0; i < nikon.StartRecordCount(); ++i) {
    MaidSimCommandRecord record{};
    if (nikon.GetStartRecord(i, &record) == 0 && record.capability == capability) ++count;
  }
  return count;
}

QImage ProgramTest::decoded(const std::uint8_t* bytes, std::int32_t size) {
  TMemoryStream stream;
  stream.Write(bytes, size);
  stream.Position = 0;
  TBitmap bitmap;
  bitmap.LoadFromStream(&stream);
  return bitmap.image();
}

std::vector<QPoint> ProgramTest::differingPixels(const QImage& shown, const QImage& plain) {
  std::vector<QPoint> points;
  if (shown.size() != plain.size()) return points;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != plain.pixel(x, y)) points.emplace_back(x, y);
  return points;
}

QRect ProgramTest::boundingBox(const std::vector<QPoint>& points) {
  QRect box;
  for (const QPoint& point : points) box |= QRect(point, QSize(1, 1));
  return box;
}
