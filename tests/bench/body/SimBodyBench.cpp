// Rendering a frame against encoding it with TurboJPEG, the reference: a body's frame rate
// should be bound by the encoder, so render_per_encode must stay well below 1.
#include <benchmark/benchmark.h>

#include <chrono>

#include "sim/body/SimBody.h"

namespace simbody {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The fourth value is the frame number divided by 30 in floating point, so frame 45 gives 1.5; an
// integer division would stay at 1 from frame 30 to 59.
SceneState frameState(std::uint64_t frame, bool inFocus) {
  return {"Ardent X7", "ISO 400  1/125  F5.6  AWB  L Fine", frame, static_cast<double>(frame) / 30, inFocus};
}

// One renderer, image and buffer serve the whole run, so what the renderer caches in the first,
// untimed render stays available to the timed ones. Render and encode alternate on the same image
// and are summed separately.
void renderVersusEncode(benchmark::State& state, bool inFocus) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  SceneRenderer renderer;
  JpegEncoder encoder;
  RgbImage image;
  std::vector<std::uint8_t> jpeg;
  renderer.render(frameState(0, inFocus), width, height, image);  // builds the cached background
  double renderSeconds = 0;
  double encodeSeconds = 0;
  std::uint64_t frame = 0;
  for (auto _ : state) {
    // Counting starts at 1, since frame 0 was drawn before the loop; afterwards the number equals
    // the timed passes and serves as the divisor for the means.
    ++frame;
    auto start = Clock::now();
    renderer.render(frameState(frame, inFocus), width, height, image);
    renderSeconds += secondsSince(start);
    // Emptied between the two timed spans, so neither sum includes it; the vector keeps its
    // capacity for the next frame.
    jpeg.clear();
    start = Clock::now();
    encoder.encode(image, 90, jpeg);
    encodeSeconds += secondsSince(start);
    benchmark::DoNotOptimize(jpeg.data());
  }
  const double frames = static_cast<double>(frame);
  state.counters["render_ms"] = renderSeconds * 1000 / frames;
  state.counters["encode_ms"] = encodeSeconds * 1000 / frames;
  // A ratio of sums needs no frame count: 2 ms of rendering against 8 ms of encoding gives 0.25.
  state.counters["render_per_encode"] = renderSeconds / encodeSeconds;
}

void BM_RenderVersusEncode(benchmark::State& state) { renderVersusEncode(state, true); }
void BM_RenderVersusEncodeOutOfFocus(benchmark::State& state) { renderVersusEncode(state, false); }

// Each pair is width, then height, read back as range(0) and range(1).
BENCHMARK(BM_RenderVersusEncode)->Args({960, 640})->Args({6000, 4000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderVersusEncodeOutOfFocus)->Args({960, 640})->Args({6000, 4000})->Unit(benchmark::kMillisecond);

// The first frame at a new size also draws the background.
void BM_FirstFrameVersusEncode(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  JpegEncoder encoder;
  RgbImage image;
  std::vector<std::uint8_t> jpeg;
  double renderSeconds = 0;
  double encodeSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    // No renderer object is carried from pass to pass here, and the scene state stays the same
    // throughout.
    renderScene(frameState(1, true), width, height, image);
    renderSeconds += secondsSince(start);
    jpeg.clear();
    start = Clock::now();
    encoder.encode(image, 90, jpeg);
    encodeSeconds += secondsSince(start);
    benchmark::DoNotOptimize(jpeg.data());
  }
  state.counters["render_per_encode"] = renderSeconds / encodeSeconds;
}

BENCHMARK(BM_FirstFrameVersusEncode)->Args({960, 640})->Args({6000, 4000})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace simbody

BENCHMARK_MAIN();
