// The simulated MAID module with every delay at zero, against the limits it stands on: the
// delivery of a 25 MB NEF in 1 MiB pieces against memcpy of the same size, and live-view images
// per second against the raw TurboJPEG encode rate of the same frame. Each ratio is measured
// within one benchmark, reference and module interleaved.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "maid/Maid.h"
#include "sim/maid/MaidSim.h"
#include "win32/Win32.h"

namespace {

using Clock = std::chrono::steady_clock;

// Drives the simulated module through its one entry point and sums its time and the reference's
// separately within a loop. Both benchmarks create a Module and must open it before calling
// anything else. For a picture, the module calls assemble back while the acquire command runs, and
// the bytes gather in an Assembly; live view is pulled instead, by asking for the size and then
// for the data. The ratio counters are reference seconds over module seconds, so 1 means equal
// speed.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr std::size_t kNefSize = 25'000'000;
// Cut into full pieces, the file makes 23 of 1,048,576 bytes and a last one of 882,752.
constexpr std::uint32_t kPieceSize = 1u << 20;

struct Module {
  MaidEntryPointProc entry = nullptr;
  MaidSimApi sim{};
  MaidObject module{};
  MaidObject source{};

  // Loads the module and opens its source, every command completing inside its call, and every
  // delivered picture leaving the camera.
  bool open() {
    HMODULE library = LoadLibraryA(MAIDSIM_MODULE_PATH);
    if (library == nullptr || !maidSimResolve(sim, library, GetProcAddress)) return false;
    entry = reinterpret_cast<MaidEntryPointProc>(GetProcAddress(library, "MAIDEntryPoint"));
    // The settings follow the reset, so that they apply to a clean module even when the other
    // benchmark ran earlier in this process.
    sim.Reset();
    sim.SetCompletion(MAIDSIM_ANY, MAIDSIM_ANY, maidsimCompleteInCall, 1);
    sim.SetRemoveObject(1);
    // The order matters: the entry point is checked before call uses it, and the source can be
    // opened only under an open module object.
    return entry != nullptr && call(nullptr, commandOpen, 0, typeObjectRef, &module) == 0 &&
           call(&module, commandOpen, 1, typeObjectRef, &source) == 0;
  }

  // For commands that take an address; the overload below takes a plain value. Neither passes a
  // completion function, so callers rely on the in-call completion set in open and use the result
  // at once.
  template <typename T>
  std::int32_t call(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType, T* data) {
    return entry(object, command, param, dataType, reinterpret_cast<MaidParam>(data), nullptr, nullptr);
  }
  std::int32_t call(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType,
                    MaidParam data) {
    return entry(object, command, param, dataType, data, nullptr, nullptr);
  }
};

// Assembles pieces where the file description says, as the program's data callback does.
struct Assembly {
  // Must have its full size before delivery starts, since assemble never enlarges it.
  std::vector<std::uint8_t> buffer;
  // Counts bytes, not coverage: a piece delivered twice would be counted twice.
  std::size_t received = 0;
};

// Copies a piece to its own offset, so the order of arrival does not matter. The reference is the
// Assembly's address from the MaidCallback, and info is read as a file description.
std::int32_t MAIDAPI assemble(MaidRef reference, void* info, void* data) {
  auto& assembly = *static_cast<Assembly*>(reference);
  const auto& file = *static_cast<const MaidFileInfo*>(info);
  // A piece may end exactly at the buffer's end: 24,117,248 + 882,752 is 25,000,000 and passes.
  // One that goes further is refused with nothing copied or counted.
  if (file.start + file.length > assembly.buffer.size()) return resultOutOfMemory;
  std::memcpy(assembly.buffer.data() + file.start, data, file.length);
  assembly.received += file.length;
  return 0;
}

void BM_NefDeliveryVersusMemcpy(benchmark::State& state) {
  Module maid;
  if (!maid.open()) {
    state.SkipWithError("module not loaded");
    return;
  }
  std::vector<std::uint8_t> nef(kNefSize);
  std::mt19937_64 random(7);
  for (std::size_t index = 0; index + 8 <= nef.size(); index += 8) {
    const std::uint64_t word = random();
    std::memcpy(nef.data() + index, &word, 8);
  }
  maid.sim.SetPictureBytes(nef.data(), static_cast<std::uint32_t>(nef.size()));
  maid.sim.SetFileDataType(fileTypeNef);
  maid.sim.SetDeliveryPieceSize(kPieceSize);
  // Both targets are allocated once, outside the loop, so neither side's time includes allocation.
  Assembly assembly{std::vector<std::uint8_t>(kNefSize), 0};
  std::vector<std::uint8_t> reference(kNefSize);
  MaidCallback callback{reinterpret_cast<void*>(assemble), &assembly};

  double memcpySeconds = 0;
  double moduleSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MaidObject item{};
    MaidObject image{};
    // Capturing and opening the picture's objects happens while the timer is paused; the timed
    // part is the copy and the acquire alone.
    maid.call(&maid.source, commandStart, capCapture, typeNone, MaidParam{0});
    MaidEnum children{};
    maid.call(&maid.source, commandGet, capChildren, typeEnumRef, &children);
    // The first call fills in the description, the second writes the ids to where data points.
    // There is room for one id, which holds because delivered pictures leave the camera, so a pass
    // finds just its own.
    std::uint32_t itemId = 0;
    children.data = &itemId;
    maid.call(&maid.source, commandGetArray, capChildren, typeEnumRef, &children);
    maid.call(&maid.source, commandOpen, itemId, typeObjectRef, &item);
    maid.call(&item, commandOpen, dataKindImage, typeObjectRef, &image);
    // The image object is new in each pass, so the callback has to be set on it again.
    maid.call(&image, commandSet, capDataCallback, typeCallbackRef, &callback);
    assembly.received = 0;
    state.ResumeTiming();

    auto start = Clock::now();
    std::memcpy(reference.data(), nef.data(), kNefSize);
    benchmark::DoNotOptimize(reference.data());
    memcpySeconds += secondsSince(start);

    start = Clock::now();
    // Commands complete inside the call, so this returns after the last piece has gone through
    // assemble, and the time includes those copies.
    const std::int32_t result = maid.call(&image, commandStart, capAcquire, typeNone, MaidParam{0});
    moduleSeconds += secondsSince(start);
    // The byte count is checked too, as a result of 0 alone would not show that the whole file
    // arrived.
    if (result != 0 || assembly.received != kNefSize) {
      state.SkipWithError("delivery incomplete");
      break;
    }
    state.PauseTiming();
    maid.call(&item, commandClose, 0, typeNone, MaidParam{0});
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  // In units of 1e6 bytes: 100 passes in 0.5 s give 5000.
  state.counters["module_MBps"] = iterations * kNefSize / moduleSeconds / 1e6;
  state.counters["memcpy_MBps"] = iterations * kNefSize / memcpySeconds / 1e6;
  state.counters["module_vs_memcpy"] = memcpySeconds / moduleSeconds;
}
BENCHMARK(BM_NefDeliveryVersusMemcpy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LiveViewVersusTurboJpeg(benchmark::State& state) {
  Module maid;
  if (!maid.open() || maid.call(&maid.source, commandSet, capLiveView, typeUnsigned, MaidParam{1}) != 0) {
    state.SkipWithError("no live view");
    return;
  }
  // The first call tells the element count, the second fills the buffer sized from it. Once the
  // vector has held an image as large, the resize needs no new allocation.
  auto fetch = [&](std::vector<std::uint8_t>& image) {
    MaidArray array{};
    if (maid.call(&maid.source, commandGet, capLiveViewImage, typeArrayRef, &array) != 0) return false;
    image.resize(array.elements);
    array.data = image.data();
    return maid.call(&maid.source, commandGetArray, capLiveViewImage, typeArrayRef, &array) == 0;
  };

  // The reference encodes the module's own frame, decoded once, at the same size and quality.
  constexpr std::size_t kHeader = 384;
  std::vector<std::uint8_t> image;
  // The size must exceed the header before it is subtracted below, as the unsigned difference
  // would otherwise wrap to a huge length. An image of 100,384 bytes leaves 100,000 for the JPEG.
  if (!fetch(image) || image.size() <= kHeader) {
    state.SkipWithError("no live-view image");
    return;
  }
  tjhandle decoder = tjInitDecompress();
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colours = 0;
  tjDecompressHeader3(decoder, image.data() + kHeader, static_cast<unsigned long>(image.size() - kHeader), &width,
                      &height, &subsampling, &colours);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  tjDecompress2(decoder, image.data() + kHeader, static_cast<unsigned long>(image.size() - kHeader), pixels.data(),
                width, 0, height, TJPF_RGB, 0);
  tjDestroy(decoder);
  tjhandle encoder = tjInitCompress();
  // Sized for the worst case, because TJFLAG_NOREALLOC forbids the encoder to enlarge it.
  std::vector<std::uint8_t> encoded(tjBufSize(width, height, TJSAMP_420));

  double encodeSeconds = 0;
  double moduleSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    unsigned char* out = encoded.data();
    unsigned long size = static_cast<unsigned long>(encoded.size());
    tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 80, TJFLAG_NOREALLOC);
    benchmark::DoNotOptimize(out);
    encodeSeconds += secondsSince(start);

    start = Clock::now();
    // Overwrites the image the reference came from, which does no harm: the pixels were decoded
    // before the loop. The time covers both calls, the size query and the data.
    const bool fetched = fetch(image);
    moduleSeconds += secondsSince(start);
    if (!fetched) {
      state.SkipWithError("fetch failed");
      break;
    }
  }
  tjDestroy(encoder);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["module_fps"] = iterations / moduleSeconds;
  state.counters["encode_fps"] = iterations / encodeSeconds;
  // 3 s of encoding against 2 s in the module gives 1.5.
  state.counters["module_vs_encode"] = encodeSeconds / moduleSeconds;
}
BENCHMARK(BM_LiveViewVersusTurboJpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
