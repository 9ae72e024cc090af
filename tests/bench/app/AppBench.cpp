// The program's windows against libjpeg-turbo in the same run: the window's part of one live view
// pass (Canon 960 x 640, Nikon 640 x 424) beside the raw accurate decode of the same frame, both
// right after a fetch; a 24 MP picture from its delivered bytes to Image1 beside the raw decode
// at the reduced size the display decodes it to, and beside the full-size decode. Also the
// start-up to a shown, filled main window with both cameras. The real windows are built
// offscreen, against both simulated cameras without delays. The fetch (the simulated camera
// rendering and encoding its frame, the back end handing it over) runs with the timing paused,
// so the window's part is measured directly, by wall time and by its thread's CPU time.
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

// The bytes the picture benchmarks decode: a full-size Canon JPEG, 6000 x 4000.
std::vector<std::uint8_t>& deliveredJpeg() {
  static std::vector<std::uint8_t> bytes;
  return bytes;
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

// The fetch of the next frame, untimed; false (and the benchmark skipped) when none came.
bool fetchUntimed(benchmark::State& state) {
  state.PauseTiming();
  const bool fetched = Form1->fetchLiveViewFrame();
  state.ResumeTiming();
  if (!fetched) state.SkipWithError("no frame");
  return fetched;
}

// The window's part of one live view pass: show the fetched frame with its focus frame, then
// process the pending messages (the repaint among them), as the pass does.
void liveViewPasses(benchmark::State& state, Brand brand) {
  const LiveViewRunning running(brand);
  const int cx = static_cast<int>(Form2->Image1->Width * 0.5f);
  const int cy = static_cast<int>(Form2->Image1->Height * 0.5f);
  for (auto _ : state) {
    if (!fetchUntimed(state)) break;
    Form1->showLiveViewFrame(cx, cy);
    Application->ProcessMessages();
  }
}

// The raw accurate library decode of the same frames, right after the same fetch, into one
// reused buffer.
void decodeAfterFetch(benchmark::State& state, Brand brand) {
  const LiveViewRunning running(brand);
  const tjhandle decoder = tjInitDecompress();
  std::vector<std::uint8_t> pixels;
  for (auto _ : state) {
    if (!fetchUntimed(state)) break;
    const std::uint8_t* frame = theCamera->getLiveViewBuffer();
    const auto size = static_cast<unsigned long>(theCamera->getLiveViewSize());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    tjDecompressHeader3(decoder, frame, size, &width, &height, &subsampling, &colourspace);
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    if (tjDecompress2(decoder, frame, size, pixels.data(), width, 0, height, TJPF_BGRA, 0) != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  tjDestroy(decoder);
}

void BM_CanonLiveViewPass(benchmark::State& state) { liveViewPasses(state, Brand::canon); }
void BM_CanonDecodeFrameAfterFetch(benchmark::State& state) { decodeAfterFetch(state, Brand::canon); }
void BM_NikonLiveViewPass(benchmark::State& state) { liveViewPasses(state, Brand::nikon); }
void BM_NikonDecodeFrameAfterFetch(benchmark::State& state) { decodeAfterFetch(state, Brand::nikon); }

// The raw library decode of the delivered picture into one reused buffer, at `width` x `height`
// (the library picks the reduction that gives that size).
void decodePicture(benchmark::State& state, int width, int height) {
  const std::vector<std::uint8_t>& jpeg = deliveredJpeg();
  const tjhandle decoder = tjInitDecompress();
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

// At the size the picture display decodes the picture to (set after the first showing).
void BM_DecodeReducedPicture(benchmark::State& state) {
  decodePicture(state, Form1->Image1->Bitmap->Width(), Form1->Image1->Bitmap->Height());
}

void BM_DecodeFullPicture(benchmark::State& state) { decodePicture(state, 6000, 4000); }

// A delivered 24 MP JPEG into Image1 and onto the screen.
void BM_ShowDeliveredPicture(benchmark::State& state) {
  const std::vector<std::uint8_t>& picture = deliveredJpeg();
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

BENCHMARK(BM_CanonLiveViewPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanonDecodeFrameAfterFetch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NikonLiveViewPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NikonDecodeFrameAfterFetch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeReducedPicture)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_DecodeFullPicture)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ShowDeliveredPicture)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_StartUpWithBothCameras)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(5);

// A full-size picture as the Canon camera delivers it, shown once so that the display's reduced
// size is known.
bool capturePicture() {
  EdsSimSetImageScale(1);
  imagesPerShot = 1;
  theCamera->captureToMemory();
  if (theCamera->isCaptureSucceeded() == 0 || deliveredPicture == nullptr) return false;
  deliveredJpeg().assign(deliveredPicture, deliveredPicture + deliveredSize);
  showDeliveredPicture(deliveredPicture, deliveredSize);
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
  testsupport::MaidSimulator nikon;
  if (!nikon.load()) return 1;
  nikon.api.Reset();
  EdsSimReset();
  EdsSimSetNoDelays();
  startProgram();
  if (theCamera->cameraCount != 2 || !capturePicture()) return 1;
  std::fprintf(stderr, "picture %zu bytes, shown decoded at %d x %d\n", deliveredJpeg().size(),
               Form1->Image1->Bitmap->Width(), Form1->Image1->Bitmap->Height());
  const bool complete = bench::runAndPrintRatios({
      {"BM_CanonLiveViewPass", "BM_CanonDecodeFrameAfterFetch", bench::Goal::AtMost, 1.25},
      {"BM_NikonLiveViewPass", "BM_NikonDecodeFrameAfterFetch", bench::Goal::AtMost, 1.25},
      {"BM_ShowDeliveredPicture", "BM_DecodeReducedPicture", bench::Goal::AtMost, 1.1},
      {"BM_ShowDeliveredPicture", "BM_DecodeFullPicture", bench::Goal::AtMost, 1.0},
  });
  closeProgram();
  nikon.unload();
  EdsSimReset();
  return complete ? 0 : 1;
}
