// The simulated Canon library with every delay at zero, against the limits it stands on:
// live-view frames per second against the raw TurboJPEG encode rate of the same frame, and
// downloads into memory and into a file against memcpy and plain fwrite of the same size.
// Each ratio is measured within one benchmark, reference and library interleaved.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "edsdk/EdsApi.h"
#include "sim/edsdk/EdsSim.h"
#include "support/ScratchDirectory.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sums the time of the library calls and of a plain reference separately, both run in the same
// loop pass. openCamera puts the simulated library into a known state and registers keepItem;
// cardItem builds on it and pumps events until keepItem has stored the announced file's reference.
// The simulator's state is shared by the benchmarks, so they start through openCamera and call
// EdsSimReset after their counters. The ratio counters divide reference seconds by library
// seconds: 1 means equal speed, and more means the library was quicker.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The context is the address openCamera was given, so that variable must live as long as events
// can arrive. A later event overwrites the reference.
EdsError EDSAPI keepItem(EdsObjectEvent, EdsBaseRef ref, EdsVoid* context) {
  *static_cast<EdsBaseRef*>(context) = ref;
  return kEdsOk;
}

// A reset library with no delays and an opened camera whose events land in `item`.
EdsCameraRef openCamera(EdsBaseRef* item) {
  // The reset comes first, so that the delays, the session and the handler are set up on a fresh
  // library and not on what an earlier benchmark left.
  EdsSimReset();
  EdsSimSetNoDelays();
  EdsInitializeSDK();
  EdsCameraListRef list = nullptr;
  EdsGetCameraList(&list);
  EdsCameraRef camera = nullptr;
  EdsGetChildAtIndex(list, 0, &camera);
  EdsOpenSession(camera);
  EdsSetObjectEventHandler(camera, kEdsObjectEventAll, &keepItem, item);
  return camera;
}

// A card file of `size` bytes that do not compress, announced and delivered into `item`.
EdsDirectoryItemRef cardItem(std::size_t size, EdsBaseRef& item) {
  // Cleared before the handler is registered, because the wait below takes a non-null value as the
  // sign of delivery.
  item = nullptr;
  openCamera(&item);
  std::vector<std::uint8_t> bytes(size);
  std::mt19937_64 random(7);
  // Fills whole 8-byte words from a fixed seed, so the content repeats from run to run. A
  // remainder of size % 8 bytes would stay zero; 8 << 20 gives exactly 1,048,576 words.
  for (std::size_t index = 0; index + 8 <= size; index += 8) {
    const std::uint64_t word = random();
    std::memcpy(bytes.data() + index, &word, 8);
  }
  EdsSimAddCardFile(0, "BENCH.BIN", bytes.data(), bytes.size());
  // The file must be on the card before it is announced by name. The loop below ends only once
  // keepItem has run.
  EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "BENCH.BIN");
  while (item == nullptr) EdsGetEvent();
  return item;
}

void BM_LiveViewFrameVersusTurboJpeg(benchmark::State& state) {
  EdsBaseRef unused = nullptr;
  EdsCameraRef camera = openCamera(&unused);
  const EdsUInt32 pc = kEdsEvfOutputPC;
  EdsSetPropertyData(camera, kEdsPropEvfOutputDevice, 0, 4, &pc);
  EdsStreamRef stream = nullptr;
  EdsCreateMemoryStream(0, &stream);
  EdsEvfImageRef image = nullptr;
  EdsCreateEvfImageRef(stream, &image);
  // This untimed download shows that live view works and supplies the frame for the reference.
  if (EdsDownloadEvfImage(camera, image) != kEdsOk) {
    state.SkipWithError("no live-view frame");
    return;
  }

  // The reference encodes the library's own frame, decoded once, at the same size and quality.
  void* frame = nullptr;
  EdsUInt64 frameLength = 0;
  // The pointer leads into the stream's own memory, so the frame is decoded before the loop
  // downloads into that stream again.
  EdsGetPointer(stream, &frame);
  EdsGetLength(stream, &frameLength);
  tjhandle decoder = tjInitDecompress();
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colourspace = 0;
  tjDecompressHeader3(decoder, static_cast<unsigned char*>(frame), frameLength, &width, &height, &subsampling,
                      &colourspace);
  // Three bytes per RGB pixel with no row padding, which is what the pitch of 0 below means: 960
  // by 640 would take 1,843,200 bytes.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  tjDecompress2(decoder, static_cast<unsigned char*>(frame), frameLength, pixels.data(), width, 0, height, TJPF_RGB, 0);
  tjDestroy(decoder);
  tjhandle encoder = tjInitCompress();
  // tjBufSize gives the worst case for these dimensions, which TJFLAG_NOREALLOC requires: the
  // encoder may not enlarge the buffer.
  std::vector<unsigned char> encoded(tjBufSize(width, height, TJSAMP_420));

  double librarySeconds = 0;
  double encodeSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    EdsDownloadEvfImage(camera, image);
    librarySeconds += secondsSince(start);
    unsigned char* out = encoded.data();
    // tjCompress2 overwrites this with the JPEG's length, so it is set anew in each pass.
    unsigned long size = encoded.size();
    start = Clock::now();
    tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 75, TJFLAG_NOREALLOC);
    encodeSeconds += secondsSince(start);
    benchmark::DoNotOptimize(out);
  }
  tjDestroy(encoder);
  const double frames = static_cast<double>(state.iterations());
  state.counters["frames_per_s"] = frames / librarySeconds;
  state.counters["turbojpeg_per_s"] = frames / encodeSeconds;
  // With 2 s spent encoding and 4 s in the library, this gives 0.5.
  state.counters["rate_of_encode"] = encodeSeconds / librarySeconds;
  EdsSimReset();
}
BENCHMARK(BM_LiveViewFrameVersusTurboJpeg)->Unit(benchmark::kMillisecond);

void BM_DownloadToMemoryVersusMemcpy(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  EdsBaseRef delivered = nullptr;
  EdsDirectoryItemRef item = cardItem(size, delivered);
  // Filling with ones touches the pages before the timing starts, so the copy does not pay for
  // their first use.
  std::vector<std::uint8_t> source(size, 1);
  double librarySeconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    EdsStreamRef stream = nullptr;
    EdsCreateMemoryStream(0, &stream);
    EdsDownload(item, size, stream);
    EdsRelease(stream);
    librarySeconds += secondsSince(start);
    start = Clock::now();
    // Allocated and freed within the timed part, because the library's side also creates and
    // releases its stream there.
    auto* copy = static_cast<std::uint8_t*>(std::malloc(size));
    std::memcpy(copy, source.data(), size);
    benchmark::DoNotOptimize(copy);
    std::free(copy);
    copySeconds += secondsSince(start);
  }
  // The benchmark's own clock covers both halves of a pass, so the bytes per second derived here
  // include the reference's time; the counter below separates them.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["rate_of_memcpy"] = copySeconds / librarySeconds;
  EdsSimReset();
}
BENCHMARK(BM_DownloadToMemoryVersusMemcpy)->Arg(8 << 20)->Arg(36 << 20)->Unit(benchmark::kMillisecond);

void BM_DownloadToFileVersusFwrite(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  EdsBaseRef delivered = nullptr;
  EdsDirectoryItemRef item = cardItem(size, delivered);
  std::vector<std::uint8_t> source(size, 1);
  const testsupport::ScratchDirectory folder("edsdk-bench", testsupport::ScratchDirectory::Current::stayOutside);
  const std::string libraryPath = (std::filesystem::path(folder.path()) / "download.bin").string();
  const std::string referencePath = (std::filesystem::path(folder.path()) / "fwrite.bin").string();
  double librarySeconds = 0;
  double writeSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    EdsStreamRef stream = nullptr;
    // Create-always replaces the file of the previous pass, as "wb" does for the reference, so
    // neither file grows over the iterations.
    EdsCreateFileStream(libraryPath.c_str(), kEdsFileCreateAlways, kEdsAccessReadWrite, &stream);
    EdsDownload(item, size, stream);
    // The release is timed so that work left to the stream's end counts, just as fclose's flush of
    // its buffer does below.
    EdsRelease(stream);
    librarySeconds += secondsSince(start);
    start = Clock::now();
    FILE* file = std::fopen(referencePath.c_str(), "wb");
    std::fwrite(source.data(), 1, size, file);
    std::fclose(file);
    writeSeconds += secondsSince(start);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["rate_of_fwrite"] = writeSeconds / librarySeconds;
  EdsSimReset();
}
BENCHMARK(BM_DownloadToFileVersusFwrite)->Arg(8 << 20)->Arg(36 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
