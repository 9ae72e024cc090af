// Nikon transfers against plain writes of the same bytes and one flush to the disk in the same
// run: a 25 MB NEF delivered in 1 MiB pieces into a file, and a 12 MB movie moved in 5 MiB pieces
// (the reference copies each piece into a buffer first, as the module interface forces). The
// module stand-in runs without delays; the program keeps its own sleeps, so what is measured is
// the program's whole path: the capture with its data callback, and the movie transfer.
#include <benchmark/benchmark.h>

#include "bench/support/PlainWrite.h"
#include "bench/support/RatioReport.h"
#include "support/StandaloneBackEnd.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"
#include "nikon/NikonCamera.h"
#include "nikon/NikonMovie.h"
#include "nikon/RecordCommands.h"
#include "shared/TransferState.h"
#include "sim/maid/MaidSim.h"
#include "support/MaidModule.h"
#include "support/ScratchDirectory.h"
#include "win32/Win32.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t nefBytes = 25 * 1000 * 1000;
constexpr std::uint32_t movieBytes = 12 * 1000 * 1000;

struct Setup {
  std::optional<testsupport::ScratchDirectory> directory;
  testsupport::MaidSimulator simulator;
  MaidSimApi& sim = simulator.api;
  std::optional<StandaloneBackEnd<NikonCamera>> camera;
  std::vector<char> nef;
  std::vector<char> movie;
};

Setup& setup() {
  static Setup instance;
  return instance;
}

std::vector<char> patternBytes(std::size_t size) {
  std::vector<char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 65536) & 0xFF);
  return bytes;
}

constexpr std::size_t nefPiece = 1024 * 1024;
constexpr std::size_t moviePiece = 0x500000;

void writeReference(benchmark::State& state, const char* name, const std::vector<char>& bytes, std::size_t piece,
                    bench::CopyFirst copy) {
  if (!bench::writeAndFlush(name, bytes.data(), bytes.size(), piece, copy)) state.SkipWithError("reference failed");
}

void BM_WriteAndFlushNef(benchmark::State& state) {
  for (auto _ : state) {
    writeReference(state, "reference.nef", setup().nef, nefPiece, bench::CopyFirst::no);
    state.PauseTiming();
    fs::remove("reference.nef");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * nefBytes));
}

// The newest item on the camera, taken off it (the module keeps what it delivered here).
void removeNewestItem(NikonCamera& camera) {
  const std::uint32_t itemId = setup().sim.ItemId(setup().sim.ItemCount() - 1);
  if (findChild(camera.sourceRecord, itemId) == nullptr) openChild(camera.sourceRecord, itemId);
  startProcessAndWait(findChild(camera.sourceRecord, itemId), kNkMAIDCapability_Remove);
  closeChild(camera.sourceRecord, itemId);
}

// Each pass releases the shutter untimed (the program delivers every item once), then delivers
// the picture: listing the item, acquiring it through the data callback, writing and naming
// the file.
void BM_NikonNefToFile(benchmark::State& state) {
  NikonCamera& camera = *setup().camera;
  imagesPerShot = 1;
  for (auto _ : state) {
    state.PauseTiming();
    fileto = 1;
    transfered = 0;
    camera.captureSucceeded = 0;
    camera.releaseForBoth();
    state.ResumeTiming();
    // The window's own messages keep its pump turning; one stands in for them here.
    win32::postToUiThread([] {});
    camera.downloadForBoth();
    state.PauseTiming();
    const bool delivered = camera.captureSucceeded == 1;
    removeNewestItem(camera);
    fs::remove("Image001.nef");
    win32::resetMessageQueue();
    if (!delivered) {
      state.SkipWithError("delivery failed");
      break;
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * nefBytes));
}

void BM_CopyWriteAndFlushMovie(benchmark::State& state) {
  for (auto _ : state) {
    writeReference(state, "reference.mov", setup().movie, moviePiece, bench::CopyFirst::yes);
    state.PauseTiming();
    fs::remove("reference.mov");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * movieBytes));
}

// Records a movie and opens its item and movie data object, as the movie stop does before
// the transfer.
RefObj* prepareMovieObject(NikonCamera& camera) {
  camera.startMovie();
  setCapability(camera.sourceRecord->object, capMovieRecord, typeUnsigned, 0);
  const std::uint32_t itemId = setup().sim.ItemId(setup().sim.ItemCount() - 1);
  if (findChild(camera.sourceRecord, itemId) == nullptr) openChild(camera.sourceRecord, itemId);
  RefObj* item = findChild(camera.sourceRecord, itemId);
  if (item == nullptr) return nullptr;
  if (findChild(item, 4) == nullptr) openChild(item, 4);
  return findChild(item, 4);
}

void BM_NikonMovieToFile(benchmark::State& state) {
  NikonCamera& camera = *setup().camera;
  for (auto _ : state) {
    state.PauseTiming();
    RefObj* movie = prepareMovieObject(camera);
    if (movie == nullptr) {
      state.SkipWithError("no movie object");
      break;
    }
    state.ResumeTiming();
    const bool transferred = saveMovieData(movie, capMovieData) == 1;
    state.PauseTiming();
    removeNewestItem(camera);
    fs::remove("MovieData001.mov");
    if (!transferred) {
      state.SkipWithError("transfer failed");
      break;
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * movieBytes));
}

BENCHMARK(BM_WriteAndFlushNef)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NikonNefToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyWriteAndFlushMovie)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NikonMovieToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

bool openStandIn() {
  Setup& s = setup();
  s.directory.emplace("nikon-bench");
  if (!s.simulator.install()) return false;
  s.nef = patternBytes(nefBytes);
  s.sim.SetFileDataType(fileTypeNef);
  s.sim.SetPictureBytes(s.nef.data(), static_cast<std::uint32_t>(s.nef.size()));
  s.sim.SetDeliveryPieceSize(1024 * 1024);
  // Without delays: every command completes at its first poll and a delivery comes in one go.
  s.sim.SetPendingPolls(0);
  s.sim.SetDeliveryPacing(0, maidsimPiecesInOrder);
  s.sim.SetRemoveObject(0);
  s.sim.SetMovieSize(movieBytes);
  s.movie = patternBytes(movieBytes);

  win32::setDebugSink([](const char*) {});
  s.camera.emplace();
  if (s.camera->nikonPresent != 1) return false;
  return true;
}

void closeStandIn() {
  Setup& s = setup();
  s.camera.reset();
  s.simulator.unload();
  s.directory.reset();
}

}  // namespace

int main(int argc, char** argv) {
  // Repeated and interleaved, so that the page cache's write-back hits the file writes of both
  // sides alike.
  if (!bench::initialize(argc, argv)) return 1;
  // The program's diagnostics on standard output would drown the report, which goes to
  // standard error instead.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  if (!openStandIn()) {
    std::cerr << "the module stand-in could not be opened\n";
    return 1;
  }
  const bool complete = bench::runAndPrintRatios({
      {"BM_NikonNefToFile", "BM_WriteAndFlushNef", bench::Goal::AtLeast, 0.9},
      {"BM_NikonMovieToFile", "BM_CopyWriteAndFlushMovie", bench::Goal::AtLeast, 0.85},
  });
  closeStandIn();
  return complete ? 0 : 1;
}
