// The program's windows against libjpeg-turbo in the same run: the window's part of one live view
// pass (Canon 960 x 640, Nikon 640 x 424) beside the raw accurate full-size decode of a frame and
// beside the raw decode at the size and with the transform the window chose for it (what remains
// of the pass beyond that is the window's own cost), each right after a fetch; a 24 MP picture from its delivered bytes to Image1 beside the raw decode at the
// reduced size the display decodes it to, and beside the full-size decode. The program's work
// and its references alternate inside one loop, so the load of the shared machine falls on both
// alike; each is timed directly, by wall time and by its thread's CPU time, and the fetches
// (the simulated camera rendering and encoding its frame, the back end handing it over) are not
// timed. Also the frames per second of the window's own Nikon live view loop, with the camera's
// frame pacing off and on, the start-up to a shown, filled main window with both cameras, and
// the window's idle loop with the Canon session open: its CPU share, and the delay from an event
// the Canon camera raises on its own to the program's handler.
// The real windows are built offscreen, against both simulated cameras without delays.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QApplication>
#include <QEvent>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "bench/support/PartTimes.h"
#include "bench/support/RatioReport.h"
#include "camera/Camera.h"
#include "canon/CanonState.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "sim/edsdk/EdsSim.h"
#include "support/MaidModule.h"
#include "support/ScratchDirectory.h"
#include "win32/Win32.h"

namespace {

// What the picture benchmark decodes: a full-size Canon JPEG, 6000 x 4000, and the reduced
// size the display decoded it to when it was first shown.
struct DeliveredJpeg {
  std::vector<std::uint8_t> bytes;
  int shownWidth = 0;
  int shownHeight = 0;
};

DeliveredJpeg& deliveredJpeg() {
  static DeliveredJpeg picture;
  return picture;
}

// The Nikon module's test controls, loaded by main.
testsupport::MaidSimulator& nikonSimulator() {
  static testsupport::MaidSimulator simulator;
  return simulator;
}

void startProgram() {
  Application->CreateForm(&Form1);
  Application->CreateForm(&Form2);
  Application->RealCreateForms();
  Form1->Show();
  QApplication::processEvents();
}

void closeProgram() {
  TCloseAction action = TCloseAction::caHide;
  Form1->FormClose(Form1, action);
  delete Form2;
  delete Form1;
  Form2 = nullptr;
  Form1 = nullptr;
  std::free(nikonLiveViewData);
  nikonLiveViewData = nullptr;
  liveViewStream = nullptr;
}

enum class Brand { canon, nikon };

// Live view on the chosen camera for the length of a benchmark, as the LiveView button starts it.
class LiveViewRunning {
 public:
  explicit LiveViewRunning(Brand brand) {
    theCamera->canonSelected = brand == Brand::canon;
    theCamera->nikonSelected = brand == Brand::nikon;
    liveViewOn = 1;
    Form2->Show();
    theCamera->startLiveView();
  }
  ~LiveViewRunning() {
    liveViewOn = 0;
    theCamera->stopLiveView();
    Form2->Close();
    theCamera->canonSelected = true;
    theCamera->nikonSelected = false;
  }
};

// One live view pass (the window's part: show the fetched frame with its focus frame, then
// process the pending messages, the repaint among them, as the pass does) and, after the next
// fetch, the raw library decodes of that frame into one reused buffer: accurate at full size, and
// at the size the window decoded the last frame to with the live view's faster transform. The
// fetches are not timed.
void liveViewPassBesideDecode(benchmark::State& state, Brand brand) {
  const LiveViewRunning running(brand);
  const int cx = static_cast<int>(Form2->Image1->Width * 0.5f);
  const int cy = static_cast<int>(Form2->Image1->Height * 0.5f);
  const tjhandle decoder = tjInitDecompress();
  std::vector<std::uint8_t> pixels;
  bench::PartTimes pass("pass");
  bench::PartTimes decode("decode");
  bench::PartTimes chosen("chosen");
  const auto rawDecode = [&](const std::uint8_t* frame, unsigned long size, QSize to, int flags) {
    pixels.resize(static_cast<std::size_t>(to.width()) * to.height() * 4);
    return tjDecompress2(decoder, frame, size, pixels.data(), to.width(), 0, to.height(), TJPF_BGRA, flags);
  };
  for (auto _ : state) {
    if (!Form1->fetchLiveViewFrame()) {
      state.SkipWithError("no frame");
      break;
    }
    pass.time([&] {
      Form1->showLiveViewFrame(cx, cy);
      Application->ProcessMessages();
    });
    if (!Form1->fetchLiveViewFrame()) {
      state.SkipWithError("no frame");
      break;
    }
    const std::uint8_t* frame = theCamera->getLiveViewBuffer();
    const auto size = static_cast<unsigned long>(theCamera->getLiveViewSize());
    const QSize shownAt(Form2->Image1->Bitmap->Width(), Form2->Image1->Bitmap->Height());
    int result = -1;
    decode.time([&] {
      int width = 0, height = 0, subsampling = 0, colourspace = 0;
      tjDecompressHeader3(decoder, frame, size, &width, &height, &subsampling, &colourspace);
      result = rawDecode(frame, size, QSize(width, height), 0);
    });
    int chosenResult = -1;
    chosen.time([&] { chosenResult = rawDecode(frame, size, shownAt, TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE); });
    if (result != 0 || chosenResult != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  tjDestroy(decoder);
  pass.report(state);
  decode.report(state);
  chosen.report(state);
}

void BM_CanonLiveView(benchmark::State& state) { liveViewPassBesideDecode(state, Brand::canon); }
void BM_NikonLiveView(benchmark::State& state) { liveViewPassBesideDecode(state, Brand::nikon); }

// The raw library decode of the delivered picture into a reused buffer, at `width` x `height`
// (the library picks the reduction that gives that size).
bool decodePicture(tjhandle decoder, int width, int height, std::vector<std::uint8_t>& pixels) {
  const std::vector<std::uint8_t>& jpeg = deliveredJpeg().bytes;
  pixels.resize(static_cast<std::size_t>(width) * height * 4);
  return tjDecompress2(decoder, jpeg.data(), jpeg.size(), pixels.data(), width, 0, height, TJPF_BGRA, 0) == 0;
}

// A delivered 24 MP JPEG into Image1 and onto the screen, beside the raw decode of the same
// bytes at the reduced size the display decodes it to and at full size, alternately.
void BM_PictureDisplay(benchmark::State& state) {
  const DeliveredJpeg& picture = deliveredJpeg();
  const tjhandle decoder = tjInitDecompress();
  std::vector<std::uint8_t> pixels;
  bench::PartTimes show("show");
  bench::PartTimes reduced("reduced");
  bench::PartTimes full("full");
  bool decoded = true;
  for (auto _ : state) {
    show.time([&] {
      showDeliveredPicture(picture.bytes.data(), static_cast<std::int32_t>(picture.bytes.size()));
      Application->ProcessMessages();
    });
    reduced.time([&] { decoded = decodePicture(decoder, picture.shownWidth, picture.shownHeight, pixels) && decoded; });
    full.time([&] { decoded = decodePicture(decoder, 6000, 4000, pixels) && decoded; });
    benchmark::ClobberMemory();
  }
  tjDestroy(decoder);
  if (!decoded) state.SkipWithError("decode failed");
  if (Form1->Image1->Bitmap->IsEmpty()) state.SkipWithError("no picture shown");
  show.report(state);
  reduced.report(state);
  full.report(state);
}

// Counts the paintings of a widget, the frames live view shows, from the first after a few that
// let live view settle (the camera announces its new capabilities once live view is on, and the
// program reads them between the first frames) to the last.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~PaintCounter() override { widget_->removeEventFilter(this); }
  int framesCounted() const { return count_ > kSettling + 1 ? count_ - kSettling - 1 : 0; }
  double secondsCounted() const { return std::chrono::duration<double>(last_ - first_).count(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_ || event->type() != QEvent::Paint) return false;
    last_ = std::chrono::steady_clock::now();
    if (count_++ == kSettling) first_ = last_;
    return false;
  }

 private:
  static constexpr int kSettling = 5;
  QWidget* widget_;
  int count_ = 0;
  std::chrono::steady_clock::time_point first_;
  std::chrono::steady_clock::time_point last_;
};

// Frames per second live view shows on the Nikon camera, in the window's own loop: the
// LiveView click runs it until a second click two seconds later ends it. The module's waits and
// the program's sleeps are the real ones; its clock is the real one.
void nikonLiveViewRate(benchmark::State& state, bool paced) {
  constexpr int kRunMs = 2000;
  MaidSimApi& camera = nikonSimulator().api;
  camera.UseRealClock(1);
  camera.SetTiming(0, 0, paced ? 1 : 0);
  theCamera->canonSelected = false;
  theCamera->nikonSelected = true;
  int frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const PaintCounter counter(Form2->Image1->widget());
    QTimer::singleShot(kRunMs, [] { Form1->LiveViewClick(Form1->LiveView); });
    const auto start = std::chrono::steady_clock::now();
    Form1->LiveViewClick(Form1->LiveView);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    frames += counter.framesCounted();
    seconds += counter.secondsCounted();
  }
  state.counters["fps"] = seconds > 0 ? frames / seconds : 0;
  theCamera->canonSelected = true;
  theCamera->nikonSelected = false;
  camera.SetTiming(0, 0, 0);
  camera.UseRealClock(0);
}

void BM_NikonLiveViewUnpaced(benchmark::State& state) { nikonLiveViewRate(state, false); }
void BM_NikonLiveViewPaced(benchmark::State& state) { nikonLiveViewRate(state, true); }

// Runs the window's own event loop, as it runs while nothing waits, for `milliseconds`.
void idleFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The whole process's CPU time (the program's threads and the simulated cameras' alike) over one
// second of the idle window with both cameras open, in per cent of that second.
void BM_IdleWindow(benchmark::State& state) {
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    idleFor(1000);
    cpu += processCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["cpu_percent"] = wall > 0 ? 100 * cpu / wall : 100;
}

// How the program's thread runs while the Canon camera's events come: the window's idle loop, or
// one of the program's own waits pumping GetMessageA (a capture waiting for its file).
enum class UiWait { idleLoop, messagePump };

void pumpMessagesFor(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  MSG msg;
  while (std::chrono::steady_clock::now() < end && GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The Canon camera raises an object event on its own thread at random moments (about 20 a
// second), as its own buttons would: the longest and the mean delay from an event to the
// program's handler, which logs it, and the whole process's CPU time meanwhile.
void eventsToHandler(benchmark::State& state, UiWait wait) {
  using Clock = std::chrono::steady_clock;
  constexpr int kEvents = 20;
  std::mutex mutex;
  std::vector<Clock::time_point> raised;
  std::vector<Clock::time_point> handled;
  win32::setDebugSink([&](const char* text) {
    if (std::strcmp(text, "handle object event called\n") == 0) handled.push_back(Clock::now());
  });
  double longest = 0;
  double total = 0;
  int count = 0;
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    raised.clear();
    handled.clear();
    const auto start = Clock::now();
    const double cpuStart = processCpuSeconds();
    std::thread camera([&] {
      std::mt19937 random(static_cast<unsigned>(count));
      std::uniform_int_distribution<int> pause(30, 70);
      for (int event = 0; event < kEvents; ++event) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        const std::lock_guard<std::mutex> lock(mutex);
        raised.push_back(Clock::now());
        EdsSimPostObjectEvent(0, 0x0201, nullptr);
      }
    });
    if (wait == UiWait::idleLoop) {
      idleFor(kEvents * 70 + 100);
    } else {
      pumpMessagesFor(kEvents * 70 + 100);
    }
    camera.join();
    cpu += processCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    const std::lock_guard<std::mutex> lock(mutex);
    if (handled.size() != raised.size()) {
      state.SkipWithError("an event was not handled");
      break;
    }
    for (std::size_t event = 0; event < raised.size(); ++event) {
      const double ms = std::chrono::duration<double, std::milli>(handled[event] - raised[event]).count();
      longest = std::max(longest, ms);
      total += ms;
      ++count;
    }
  }
  win32::setDebugSink([](const char*) {});
  state.counters["longest_ms"] = longest;
  state.counters["mean_ms"] = count > 0 ? total / count : 0;
  state.counters["cpu_percent"] = wall > 0 ? 100 * cpu / wall : 100;
}

void BM_CanonEventToHandler(benchmark::State& state) { eventsToHandler(state, UiWait::idleLoop); }
void BM_CanonEventDuringWait(benchmark::State& state) { eventsToHandler(state, UiWait::messagePump); }

// From nothing to the main window shown with every list filled, both cameras found.
void BM_StartUpWithBothCameras(benchmark::State& state) {
  closeProgram();
  for (auto _ : state) {
    startProgram();
    if (theCamera == nullptr || theCamera->cameraCount != 2 || Form1->ISO->Items->Count() == 0) {
      state.SkipWithError("start-up did not find both cameras");
      break;
    }
    state.PauseTiming();
    closeProgram();
    state.ResumeTiming();
  }
  if (Form1 == nullptr) startProgram();
}

BENCHMARK(BM_CanonLiveView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NikonLiveView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureDisplay)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_NikonLiveViewUnpaced)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_NikonLiveViewPaced)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_StartUpWithBothCameras)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_IdleWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CanonEventToHandler)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_CanonEventDuringWait)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A full-size picture as the Canon camera delivers it, shown once so that the display's reduced
// size is known.
bool capturePicture() {
  EdsSimSetImageScale(1);
  imagesPerShot = 1;
  theCamera->captureToMemory();
  if (theCamera->isCaptureSucceeded() == 0 || deliveredPicture == nullptr) return false;
  DeliveredJpeg& picture = deliveredJpeg();
  picture.bytes.assign(deliveredPicture, deliveredPicture + deliveredSize);
  showDeliveredPicture(deliveredPicture, deliveredSize);
  picture.shownWidth = Form1->Image1->Bitmap->Width();
  picture.shownHeight = Form1->Image1->Bitmap->Height();
  return !Form1->Image1->Bitmap->IsEmpty();
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::initialize(argc, argv)) return 1;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Application->Initialize();
  // The program's diagnostics go nowhere; the benchmarks report on standard error.
  win32::setDebugSink([](const char*) {});
  std::fflush(stdout);
  const int devNull = open("/dev/null", O_WRONLY);
  dup2(devNull, STDOUT_FILENO);
  close(devNull);

  const testsupport::ScratchDirectory directory("app-bench");
  testsupport::installMaidModule();
  testsupport::MaidSimulator& nikon = nikonSimulator();
  if (!nikon.load()) return 1;
  nikon.api.Reset();
  EdsSimReset();
  EdsSimSetNoDelays();
  startProgram();
  if (theCamera->cameraCount != 2 || !capturePicture()) return 1;
  std::fprintf(stderr, "picture %zu bytes, shown decoded at %d x %d\n", deliveredJpeg().bytes.size(),
               deliveredJpeg().shownWidth, deliveredJpeg().shownHeight);
  const bool complete = bench::runAndPrintRatios(
      {
          {"BM_CanonLiveView:pass", "BM_CanonLiveView:decode", bench::Goal::AtMost, 0.8},
          {"BM_NikonLiveView:pass", "BM_NikonLiveView:decode", bench::Goal::AtMost, 1.0},
          // What the pass costs beyond its own decode (the frame's copy and checks, the focus frame,
          // the repaint): at most 0.6 of that decode, the earlier 1.25 of an accurate decode.
          {"BM_CanonLiveView:pass", "BM_CanonLiveView:chosen", bench::Goal::AtMost, 1.6},
          {"BM_NikonLiveView:pass", "BM_NikonLiveView:chosen", bench::Goal::AtMost, 1.6},
          {"BM_PictureDisplay:show", "BM_PictureDisplay:reduced", bench::Goal::AtMost, 1.1},
          {"BM_PictureDisplay:show", "BM_PictureDisplay:full", bench::Goal::AtMost, 1.0},
      },
      {
          {"BM_NikonLiveViewUnpaced", "fps", "frames/s", bench::Goal::AtLeast, 60},
          // The camera's 30, less what a frame late now and then costs.
          {"BM_NikonLiveViewPaced", "fps", "frames/s", bench::Goal::AtLeast, 28.5},
          {"BM_IdleWindow", "cpu_percent", "% of wall time", bench::Goal::AtMost, 1},
          {"BM_CanonEventToHandler", "longest_ms", "ms", bench::Goal::AtMost, 20},
          {"BM_CanonEventToHandler", "mean_ms", "ms", bench::Goal::AtMost, 20},
          // Inside the program's own waits the poll runs far more often: an event is handled at once,
          // for a few per cent of one core while the wait lasts.
          {"BM_CanonEventDuringWait", "longest_ms", "ms", bench::Goal::AtMost, 5},
          {"BM_CanonEventDuringWait", "mean_ms", "ms", bench::Goal::AtMost, 2},
          {"BM_CanonEventDuringWait", "cpu_percent", "% of wall time", bench::Goal::AtMost, 10},
      });
  closeProgram();
  nikon.unload();
  EdsSimReset();
  return complete ? 0 : 1;
}
