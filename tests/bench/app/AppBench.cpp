// The program's windows against libjpeg-turbo in the same run: one pass of the live view loop
// at 960 x 640 beside the raw decode of such a frame, and a 24 MP picture from its delivered
// bytes to Image1 beside the raw full-size decode of the same bytes. Also the start-up to a
// shown, filled main window with both cameras. The real windows are built offscreen, against
// both simulated cameras without delays; what the simulated camera does to produce a live view
// frame (render and encode it) is measured on its own and taken off the pass.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "bench/support/RatioReport.h"
#include "camera/Camera.h"
#include "canon/CanonState.h"
#include "edsdk/EdsSim.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "support/MaidModule.h"
#include "support/ScratchDirectory.h"
#include "win32/Win32.h"

namespace {

// The bytes both sides decode.
struct Pictures {
  std::vector<std::uint8_t> frame;    // a live view frame of the Canon camera, 960 x 640
  std::vector<std::uint8_t> picture;  // a full-size Canon JPEG, 6000 x 4000
};

Pictures& pictures() {
  static Pictures instance;
  return instance;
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

// The raw library decode into one reused buffer, as fast as libjpeg-turbo goes.
void decodeLoop(benchmark::State& state, const std::vector<std::uint8_t>& jpeg) {
  const tjhandle decoder = tjInitDecompress();
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colourspace);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (auto _ : state) {
    if (tjDecompress2(decoder, jpeg.data(), jpeg.size(), pixels.data(), width, 0, height, TJPF_BGRA, 0) != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  tjDestroy(decoder);
}

void BM_DecodeLiveViewFrame(benchmark::State& state) { decodeLoop(state, pictures().frame); }

void BM_DecodeFullPicture(benchmark::State& state) { decodeLoop(state, pictures().picture); }

// One pass of the window's live view loop: release, fetch, stream, decode, copy into the control,
// scale, focus frame, process messages. A zero timer fires once in each pass's message
// processing, so the time between two ticks is one pass.
void BM_LiveViewPass(benchmark::State& state) {
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (state.KeepRunning()) return;
    ticker.stop();
    Form1->LiveViewClick(Form1->LiveView);
  });
  ticker.start();
  Form1->LiveViewClick(Form1->LiveView);
}

// What the simulated camera and the back end do for one frame, with the window's release of the
// previous one: the part of a pass that is not the window's.
void BM_LiveViewFetch(benchmark::State& state) {
  theCamera->startLiveView();
  liveViewOn = 1;
  for (auto _ : state) {
    if (liveViewStream != nullptr) theCamera->releaseRef(liveViewStream);
    liveViewStream = nullptr;
    theCamera->fetchLiveViewImage();
    if (theCamera->getLiveViewSize() <= 0) {
      state.SkipWithError("no frame");
      break;
    }
  }
  liveViewOn = 0;
  theCamera->stopLiveView();
}

// A delivered 24 MP JPEG into Image1 and onto the screen.
void BM_ShowDeliveredPicture(benchmark::State& state) {
  const std::vector<std::uint8_t>& picture = pictures().picture;
  for (auto _ : state) {
    showDeliveredPicture(picture.data(), static_cast<std::int32_t>(picture.size()));
    Application->ProcessMessages();
  }
  if (Form1->Image1->Bitmap->IsEmpty()) state.SkipWithError("no picture shown");
}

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

BENCHMARK(BM_DecodeLiveViewFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LiveViewPass)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LiveViewFetch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DecodeFullPicture)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ShowDeliveredPicture)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_StartUpWithBothCameras)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(5);

// A frame and a full-size picture as the Canon camera delivers them.
bool capturePictures() {
  theCamera->startLiveView();
  liveViewOn = 1;
  theCamera->fetchLiveViewImage();
  const std::uint8_t* frame = theCamera->getLiveViewBuffer();
  pictures().frame.assign(frame, frame + theCamera->getLiveViewSize());
  liveViewOn = 0;
  theCamera->stopLiveView();

  EdsSimSetImageScale(1);
  imagesPerShot = 1;
  theCamera->captureToMemory();
  if (theCamera->isCaptureSucceeded() == 0 || deliveredPicture == nullptr) return false;
  pictures().picture.assign(deliveredPicture, deliveredPicture + deliveredSize);
  return !pictures().frame.empty();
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
  testsupport::MaidSimulator nikon;
  if (!nikon.load()) return 1;
  nikon.api.Reset();
  EdsSimReset();
  EdsSimSetNoDelays();
  startProgram();
  if (theCamera->cameraCount != 2 || !capturePictures()) return 1;
  std::fprintf(stderr, "live view frame %zu bytes, picture %zu bytes\n", pictures().frame.size(),
               pictures().picture.size());
  // The pass includes the simulated camera rendering and encoding its frame, which a camera
  // does in hardware; that part is measured by BM_LiveViewFetch and taken off.
  const bool complete = bench::runAndPrintRatios({
      {"BM_LiveViewPass", "BM_DecodeLiveViewFrame", bench::Goal::AtMost, 1.25, "BM_LiveViewFetch"},
      {"BM_ShowDeliveredPicture", "BM_DecodeFullPicture", bench::Goal::AtMost, 1.0},
  });
  closeProgram();
  nikon.unload();
  EdsSimReset();
  return complete ? 0 : 1;
}
