// Canon downloads against what the host can do with the same bytes in the same run: a 36 MB
// RAW to a file beside plain writes and one flush to the disk, a full-size JPEG to memory
// beside memcpy. The simulated
// library runs without delays, so what is measured is the program's download path.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/PlainWrite.h"
#include "bench/support/RatioReport.h"
#include "canon/CanonCamera.h"
#include "shared/TransferState.h"
#include "sim/edsdk/EdsSim.h"
#include "support/ScratchDirectory.h"
#include "support/SimRecords.h"
#include "support/SimulatedCameras.h"
#include "support/StandaloneBackEnd.h"
#include "win32/Win32.h"

namespace {

constexpr EdsUInt32 kLargeCr2 = 0x0064FF0F;
constexpr EdsUInt32 kLargeJpegFine = 0x0013FF0F;

struct Setup {
  std::optional<StandaloneBackEnd<CanonCamera>> camera;
  std::string rawName;
  std::vector<char> raw;
  std::string jpegName;
  std::vector<char> jpeg;
};

Setup& setup() {
  static Setup instance;
  return instance;
}

std::vector<char> cardFile(const std::string& name) {
  const std::string bytes = testsupport::canonCardFile(name).value_or("");
  return {bytes.begin(), bytes.end()};
}

// Takes one picture with the quality and keeps its file on the card for the downloads.
void shoot(EdsUInt32 quality, const char* cardName, std::string& name, std::vector<char>& bytes) {
  EdsSimSetPropertyValue(0, kEdsPropImageQuality, quality);
  imagesPerShot = 1;
  setup().camera->captureToMemory();
  bytes = cardFile(testsupport::canonObjectEvents().back().fileName);
  name = cardName;
  EdsSimAddCardFile(0, cardName, bytes.data(), bytes.size());
}

// One announced file, downloaded the way a capture's wait does it.
void downloadOnce(const std::string& name, std::int32_t toFile) {
  fileto = toFile;
  imagesPending = 1;
  downloadDone = 0;
  EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, name.c_str());
  MSG msg;
  while (!downloadDone && GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
}

// The library writes its file in pieces of up to 1 MiB.
constexpr std::size_t kLibraryPiece = 1 << 20;

void BM_WriteAndFlushRaw(benchmark::State& state) {
  const std::vector<char>& raw = setup().raw;
  for (auto _ : state) {
    if (!bench::writeAndFlush("reference.CR2", raw.data(), raw.size(), kLibraryPiece, bench::CopyFirst::no)) {
      state.SkipWithError("reference write failed");
    }
    state.PauseTiming();
    std::filesystem::remove("reference.CR2");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * raw.size()));
}

void BM_CanonRawToFile(benchmark::State& state) {
  for (auto _ : state) {
    downloadOnce(setup().rawName, 1);
    state.PauseTiming();
    // The next download finds the name free again.
    if (!std::filesystem::remove(setup().rawName)) state.SkipWithError("no file written");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * setup().raw.size()));
}

void BM_MemcpyJpeg(benchmark::State& state) {
  const std::vector<char>& jpeg = setup().jpeg;
  std::vector<char> target(jpeg.size());
  for (auto _ : state) {
    std::memcpy(target.data(), jpeg.data(), jpeg.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * jpeg.size()));
}

void BM_CanonJpegToMemory(benchmark::State& state) {
  for (auto _ : state) {
    downloadOnce(setup().jpegName, 0);
    benchmark::DoNotOptimize(deliveredPicture);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * setup().jpeg.size()));
}

BENCHMARK(BM_WriteAndFlushRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanonRawToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanonJpegToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Repeated and interleaved, so that the page cache's write-back hits the file writes of both
  // sides alike.
  if (!bench::initialize(argc, argv)) return 1;

  const testsupport::ScratchDirectory directory("canon-bench");
  // The download's own diagnostics go to standard output and the debug output: silence both
  // and report on standard error.
  win32::setDebugSink([](const char*) {});
  std::fflush(stdout);
  const int devNull = open("/dev/null", O_WRONLY);
  dup2(devNull, STDOUT_FILENO);
  close(devNull);

  EdsSimReset();
  testsupport::useFastCanonLibrary(1);
  setup().camera.emplace();
  shoot(kLargeCr2, "BENCH_RAW.CR2", setup().rawName, setup().raw);
  shoot(kLargeJpegFine, "BENCH_JPEG.JPG", setup().jpegName, setup().jpeg);
  std::fprintf(stderr, "RAW %zu bytes, JPEG %zu bytes\n", setup().raw.size(), setup().jpeg.size());

  const bool complete = bench::runAndPrintRatios({
      {"BM_CanonRawToFile", "BM_WriteAndFlushRaw", bench::Goal::AtLeast, 0.9},
      {"BM_CanonJpegToMemory", "BM_MemcpyJpeg", bench::Goal::AtLeast, 0.5},
  });

  setup().camera.reset();
  EdsSimReset();
  return complete ? 0 : 1;
}
