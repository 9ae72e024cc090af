/*
 * Runs the program's two windows against simulated cameras and acts on them as a user would. SetUp
 * clears the state that outlives a test, attach() puts the cameras in place, start() opens the
 * windows, and TearDown closes them before the simulators go. A click returns when its handler has
 * ended, so runLiveView() reaches into the running loop with a timer. The remaining helpers read
 * what the simulators recorded or compare pictures.
 */
#include "ui/program/ProgramFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include "fmx/TimeSpan.h"
#include "support/SimRecords.h"
#include "support/SimulatedCameras.h"
#include "ui/program/ProgramWindows.h"
#include "ui/support/DialogRecorder.h"
#include "win32/Win32.h"

void ProgramTest::SetUp() {
  run.emplace();
  // Live view and soak runs sleep without end: their sleeps are skipped, not kept.
  win32::setSleepHook([](DWORD) {});
  // A global of the program, so a recording left on by one test would otherwise carry over into
  // the next.
  movieOn = 0;
  recordedDialogs().clear();
  EdsSimReset();
  EdsSimAttachCameras(0);
}

void ProgramTest::TearDown() {
  // The windows go first, while the simulated cameras they were opened with still exist; unloading
  // and resetting come after.
  programtest::closeProgramWindows();
  movieOn = 0;
  nikonSimulator.unload();
  EdsSimReset();
  fmx::setTimeStampSource({});
  run.reset();
}

void ProgramTest::attach(int canonCameras, bool nikonCamera) {
  testsupport::useFastCanonLibrary(20);
  ASSERT_TRUE(testsupport::attachCanonCameras(canonCameras));
  if (!nikonCamera) return;
  ASSERT_TRUE(nikonSimulator.install());
  nikon.SetCameraName(kNikonModel);
}

void ProgramTest::start() { programtest::openProgramWindows(); }

void ProgramTest::useRealWaits() {
  // An empty hook takes out the one from SetUp that skips sleeps.
  win32::setSleepHook({});
  EdsSimTiming timing{};
  // Reads the current timing first, so that the fields not set below keep what attach() gave them.
  ASSERT_EQ(EdsSimGetTiming(&timing), kEdsOk);
  timing.exposureMicros = 150'000;
  timing.transferBytesPerSecond = 2'000'000;
  timing.movieWriteMicros = 200'000;
  ASSERT_EQ(EdsSimSetTiming(&timing), kEdsOk);
  if (!nikonSimulator.loaded()) return;
  nikon.UseRealClock(1);
  nikon.SetTiming(150, 2'000'000, 0);
}

void ProgramTest::useSlowNikonMovieTransfer() {
  useRealWaits();
  nikon.SetMovieSize(1'500'000);
  nikon.SetMoviePieces(100'000, MAIDSIM_ANY);
}

void ProgramTest::click(TControl* control) { programtest::clickAsUser(control); }

void ProgramTest::pick(TComboBox* list, const std::string& text) {
  auto* box = qobject_cast<QComboBox*>(list->widget());
  ASSERT_NE(box, nullptr);
  const int index = box->findText(QString::fromStdString(text), Qt::MatchExactly);
  ASSERT_GE(index, 0) << text;
  // Goes through the open list and the Enter key instead of setting the box's index, because Qt
  // reports a choice as the user's (activated) only when it is made this way.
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
  // A negative index means that nothing is selected, and must not reach Strings.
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
    // Without this guard, a capture clicked inside duringPass would pump messages, fire the timer
    // again and run duringPass within itself.
    if (inside) return;
    inside = true;
    if (++pass > kMostPasses) {
      ADD_FAILURE() << "live view still running after " << kMostPasses << " passes";
      // Stopped before the click, so that ending the loop on pass 501 cannot bring another tick
      // and a second failure.
      ticker.stop();
      click(Form1->LiveView);
    } else {
      duringPass(pass);
    }
    inside = false;
  });
  ticker.start();
  // Blocks until live view ends, which is why the ticker is already running; duringPass has to end
  // the loop, usually by clicking LiveView again.
  click(Form1->LiveView);
  ticker.stop();
  return pass;
}

int ProgramTest::canonTakePictureCommands() {
  return static_cast<int>(testsupport::canonCommandParams(kEdsCmdTakePicture).size());
}

std::vector<std::int64_t> ProgramTest::nikonSets(std::uint32_t capability) const {
  std::vector<std::int64_t> values;
  for (const MaidSimCommandRecord& record : testsupport::nikonSets(nikon, capability)) values.push_back(record.value);
  return values;
}

int ProgramTest::nikonStarts(std::uint32_t capability) const {
  return static_cast<int>(testsupport::nikonStarts(nikon, capability).size());
}

QImage ProgramTest::decoded(const std::uint8_t* bytes, std::int32_t size) {
  TMemoryStream stream;
  stream.Write(bytes, size);
  // Writing leaves the position at the end, so it goes back to the start for the decoder to read
  // the bytes.
  stream.Position = 0;
  TBitmap bitmap;
  bitmap.LoadFromStream(&stream);
  return bitmap.image();
}

std::vector<QPoint> ProgramTest::differingPixels(const QImage& shown, const QImage& plain) {
  std::vector<QPoint> points;
  // An empty result therefore stands for different sizes as well as for equal pictures.
  if (shown.size() != plain.size()) return points;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != plain.pixel(x, y)) points.emplace_back(x, y);
  return points;
}

QRect ProgramTest::boundingBox(const std::vector<QPoint>& points) {
  QRect box;
  // Uniting with the initial null rectangle gives the first point's own square. Points (2, 3) and
  // (5, 4) make a box at (2, 3), 4 wide and 2 high; no points leave it null.
  for (const QPoint& point : points) box |= QRect(point, QSize(1, 1));
  return box;
}
