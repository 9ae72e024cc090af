// The program's Nikon back end driving the simulated PTP/IP body through the real-body module,
// against plain programs on libgphoto2 doing the same work on the same body in the same run
// (pacing off): a shot released and its JPEG in a file (trigger, wait for the file, read it,
// write and flush it), live view frames (a capture_preview loop), and a 25 MB movie from the
// card into a file (gp_camera_file_get, write and flush). The body serves one client
// at a time, so each benchmark connects its own side first, outside its timed loop.
// The shot is also taken by a plain program that writes its file the way the program does
// (BM_PlainShotToSafeFile: the program's own SafeFile, a temporary in a private folder, flushed,
// checked, named, the folder flushed), reported beside the plain one so that the cost of the
// file safety shows apart; and both sides report the times of their parts (release or trigger,
// the wait for the file, reading and writing it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "bench/support/PartTimes.h"
#include "bench/support/PlainWrite.h"
#include "bench/support/RatioReport.h"
#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"
#include "nikon/NikonCamera.h"
#include "nikon/NikonMovie.h"
#include "nikon/NikonState.h"
#include "nikon/RecordCommands.h"
#include "shared/SafeFile.h"
#include "shared/TransferState.h"
#include "sim/ptp/Codes.h"
#include "sim/ptp/NikonPersonality.h"
#include "support/PtpTestBody.h"
#include "support/ScratchDirectory.h"
#include "support/StandaloneBackEnd.h"
#include "win32/Win32.h"

// After the Windows layer, whose TRUE and FALSE libgphoto2's headers would turn into macros first.
#include <gphoto2/gphoto2-abilities-list.h>
#include <gphoto2/gphoto2-camera.h>
#include <gphoto2/gphoto2-port-info-list.h>

namespace {

namespace fs = std::filesystem;

constexpr int framesPerIteration = 30;
constexpr std::size_t picturePiece = 1 << 20;
constexpr std::size_t movieBytes = 25 * 1000 * 1000;
constexpr std::size_t moviePiece = 0x500000;

// A movie the body puts on its card, as after a long recording.
void putMovieOnCard(testsupport::PtpTestBody& body) {
  static const ptpsim::Bytes movie = [] {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(movieBytes);
    for (std::size_t i = 0; i < bytes->size(); ++i) (*bytes)[i] = static_cast<std::uint8_t>((i * 7 + i / 65536) & 0xFF);
    return ptpsim::Bytes(bytes);
  }();
  body->withCore([&](ptpsim::Core& core) {
    return static_cast<ptpsim::NikonPersonality&>(core.personality()).addCardFile("DSC_9000.MOV", ptpsim::fmt::QuickTime,
                                                                                 movie);
  });
}

// The plain libgphoto2 client: what a small C program on libgphoto2 does.
class PlainClient {
 public:
  bool open(const std::string& port) {
    context_ = gp_context_new();
    CameraAbilitiesList* abilities = nullptr;
    GPPortInfoList* ports = nullptr;
    gp_abilities_list_new(&abilities);
    gp_abilities_list_load(abilities, context_);
    gp_port_info_list_new(&ports);
    gp_port_info_list_load(ports);
    CameraAbilities model;
    GPPortInfo info;
    gp_abilities_list_get_abilities(abilities, gp_abilities_list_lookup_model(abilities, "PTP/IP Camera"), &model);
    gp_port_info_list_get_info(ports, gp_port_info_list_lookup_path(ports, port.c_str()), &info);
    gp_camera_new(&camera_);
    gp_camera_set_abilities(camera_, model);
    gp_camera_set_port_info(camera_, info);
    const bool opened = gp_camera_init(camera_, context_) == GP_OK;
    gp_abilities_list_free(abilities);
    gp_port_info_list_free(ports);
    return opened;
  }
  void close() {
    if (camera_ == nullptr) return;
    gp_camera_exit(camera_, context_);
    gp_camera_unref(camera_);
    gp_context_unref(context_);
    camera_ = nullptr;
  }
  bool isOpen() const { return camera_ != nullptr; }

  struct ShotParts {
    bench::PartTimes trigger{"trigger"};
    bench::PartTimes wait{"wait"};
    bench::PartTimes read{"read"};
    bench::PartTimes write{"write"};
    void report(benchmark::State& state) const {
      for (const bench::PartTimes* part : {&trigger, &wait, &read, &write}) part->report(state);
    }
  };
  enum class Writing { plain, safe };

  // Trigger, wait for the file, read it, write and flush it (plainly, or as the program does).
  bool shotToFile(const char* name, Writing writing, ShotParts& parts) {
    int triggered = GP_OK;
    parts.trigger.time([&] { triggered = gp_camera_trigger_capture(camera_, context_); });
    if (triggered != GP_OK) return false;
    CameraFilePath path{};
    bool found = false;
    parts.wait.time([&] { found = waitForFile(path); });
    if (!found) return false;
    CameraFile* file = nullptr;
    gp_file_new(&file);
    bool written = false;
    parts.read.time([&] {
      written = gp_camera_file_get(camera_, path.folder, path.name, GP_FILE_TYPE_NORMAL, file, context_) == GP_OK;
    });
    const char* bytes = nullptr;
    unsigned long size = 0;
    gp_file_get_data_and_size(file, &bytes, &size);
    parts.write.time([&] {
      written = written && (writing == Writing::plain ? bench::writeAndFlush(name, bytes, size, picturePiece, bench::CopyFirst::no)
                                                      : writeSafely(name, bytes, size));
    });
    gp_file_unref(file);
    return written;
  }

  // In pieces, as the program gets them from the module.
  static bool writeSafely(const char* name, const char* bytes, std::size_t size) {
    SafeFile safe;
    if (!safe.begin()) return false;
    for (std::size_t offset = 0; offset < size; offset += picturePiece) {
      if (!safe.write(bytes + offset, std::min(picturePiece, size - offset))) return false;
    }
    std::string finalName;
    return safe.finish(size, nameOrNumberedVariant(name), finalName);
  }

  // In waits of 1 ms: a longer one sleeps inside libgphoto2 (50 ms after its first empty look)
  // while the file may already be there; the module looks as often while it expects a file.
  bool waitForFile(CameraFilePath& found) {
    for (int waits = 0; waits < 20000; ++waits) {
      CameraEventType type;
      void* data = nullptr;
      if (gp_camera_wait_for_event(camera_, 1, &type, &data, context_) != GP_OK) return false;
      const bool added = type == GP_EVENT_FILE_ADDED;
      if (added) found = *static_cast<CameraFilePath*>(data);
      std::free(data);
      if (added) return true;
    }
    return false;
  }

  // Waits for the body's new file and moves it into a file with one gp_camera_file_get; the
  // file on the card is deleted after, untimed.
  bool movieToFile(benchmark::State& state, const char* name) {
    CameraFilePath path{};
    if (!waitForFile(path)) return false;
    state.ResumeTiming();
    CameraFile* file = nullptr;
    gp_file_new(&file);
    bool written = gp_camera_file_get(camera_, path.folder, path.name, GP_FILE_TYPE_NORMAL, file, context_) == GP_OK;
    const char* bytes = nullptr;
    unsigned long size = 0;
    gp_file_get_data_and_size(file, &bytes, &size);
    written = written && bench::writeAndFlush(name, bytes, size, moviePiece, bench::CopyFirst::no);
    gp_file_unref(file);
    state.PauseTiming();
    gp_camera_file_delete(camera_, path.folder, path.name, context_);
    return written;
  }

  bool previewFrame() {
    CameraFile* file = nullptr;
    gp_file_new(&file);
    const bool taken = gp_camera_capture_preview(camera_, file, context_) == GP_OK;
    gp_file_unref(file);
    return taken;
  }

 private:
  Camera* camera_ = nullptr;
  GPContext* context_ = nullptr;
};

struct Setup {
  std::optional<testsupport::ScratchDirectory> directory;
  std::optional<testsupport::PtpTestBody> body;
  std::optional<StandaloneBackEnd<NikonCamera>> camera;
  PlainClient plain;
};

Setup& setup() {
  static Setup instance;
  return instance;
}

// The program's side holds the body.
NikonCamera* useProgram() {
  Setup& s = setup();
  s.plain.close();
  if (!s.camera) s.camera.emplace();
  return s.camera->nikonPresent == 1 ? &*s.camera : nullptr;
}

PlainClient* usePlain() {
  Setup& s = setup();
  s.camera.reset();
  if (!s.plain.isOpen() && !s.plain.open(s.body->portPath())) return nullptr;
  return &s.plain;
}

// Release and picture file complete, as the two-camera shot does it (the single shot adds the
// program's own 800 ms pause after the release).
void BM_ProgramShotToFile(benchmark::State& state) {
  NikonCamera* camera = useProgram();
  if (camera == nullptr) {
    state.SkipWithError("the program found no body");
    return;
  }
  imagesPerShot = 1;
  bench::PartTimes release("release");
  bench::PartTimes download("download");
  for (auto _ : state) {
    fileto = 1;
    transfered = 0;
    camera->captureSucceeded = 0;
    release.time([&] { camera->releaseForBoth(); });
    // The window's own messages keep its pump turning; one stands in for them here.
    win32::postToUiThread([] {});
    download.time([&] { camera->downloadForBoth(); });
    state.PauseTiming();
    const bool delivered = camera->captureSucceeded == 1;
    fs::remove("Image001.jpg");
    win32::resetMessageQueue();
    if (!delivered) {
      state.SkipWithError("delivery failed");
      break;
    }
    state.ResumeTiming();
  }
  release.report(state);
  download.report(state);
}

void plainShots(benchmark::State& state, PlainClient::Writing writing) {
  PlainClient* plain = usePlain();
  if (plain == nullptr) {
    state.SkipWithError("the plain client could not connect");
    return;
  }
  PlainClient::ShotParts parts;
  for (auto _ : state) {
    const bool written = plain->shotToFile("reference.jpg", writing, parts);
    state.PauseTiming();
    fs::remove("reference.jpg");
    if (!written) {
      state.SkipWithError("reference shot failed");
      break;
    }
    state.ResumeTiming();
  }
  parts.report(state);
}

void BM_PlainShotToFile(benchmark::State& state) { plainShots(state, PlainClient::Writing::plain); }
void BM_PlainShotToSafeFile(benchmark::State& state) { plainShots(state, PlainClient::Writing::safe); }

void BM_ProgramLiveView(benchmark::State& state) {
  NikonCamera* camera = useProgram();
  if (camera == nullptr) {
    state.SkipWithError("the program found no body");
    return;
  }
  camera->startLiveView();
  for (auto _ : state) {
    for (int frame = 0; frame < framesPerIteration; ++frame) {
      std::free(nikonLiveViewData);
      nikonLiveViewData = nullptr;
      camera->fetchLiveViewImage();
      if (nikonLiveViewData == nullptr) {
        state.SkipWithError("no frame");
        return;
      }
    }
  }
  std::free(nikonLiveViewData);
  nikonLiveViewData = nullptr;
  camera->stopLiveView();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations() * framesPerIteration),
                                             benchmark::Counter::kIsRate);
}

void BM_PlainLiveView(benchmark::State& state) {
  PlainClient* plain = usePlain();
  if (plain == nullptr) {
    state.SkipWithError("the plain client could not connect");
    return;
  }
  for (auto _ : state) {
    for (int frame = 0; frame < framesPerIteration; ++frame) {
      if (!plain->previewFrame()) {
        state.SkipWithError("no frame");
        return;
      }
    }
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations() * framesPerIteration),
                                             benchmark::Counter::kIsRate);
}

// The movie's item as the program's movie stop finds it (untimed), then its transfer into
// MovieData001.mov (timed), then its removal from the card (untimed).
void BM_ProgramMovieToFile(benchmark::State& state) {
  NikonCamera* camera = useProgram();
  if (camera == nullptr) {
    state.SkipWithError("the program found no body");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    putMovieOnCard(*setup().body);
    // The module announces the file; its add-child event opens the item.
    RefObj* item = nullptr;
    for (int polls = 0; polls < 5000 && item == nullptr; ++polls) {
      pollAsync(camera->moduleRecord->object);
      item = camera->sourceRecord->childCount > 0 ? camera->sourceRecord->children[0] : nullptr;
      if (item == nullptr) Sleep(1);
    }
    const std::uint32_t itemId = item != nullptr ? item->id : 0;
    RefObj* movie = nullptr;
    if (item != nullptr && (findChild(item, 4) != nullptr || openChild(item, 4))) movie = findChild(item, 4);
    if (movie == nullptr) {
      state.SkipWithError("no movie object");
      break;
    }
    state.ResumeTiming();
    const bool transferred = saveMovieData(movie, capMovieData) == 1;
    state.PauseTiming();
    startProcessAndWait(findChild(camera->sourceRecord, itemId), kNkMAIDCapability_Remove);
    closeChild(findChild(camera->sourceRecord, itemId), 4);
    closeChild(camera->sourceRecord, itemId);
    fs::remove("MovieData001.mov");
    if (!transferred) {
      state.SkipWithError("transfer failed");
      break;
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * movieBytes));
}

void BM_PlainMovieToFile(benchmark::State& state) {
  PlainClient* plain = usePlain();
  if (plain == nullptr) {
    state.SkipWithError("the plain client could not connect");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    putMovieOnCard(*setup().body);
    const bool written = plain->movieToFile(state, "reference.mov");
    fs::remove("reference.mov");
    if (!written) {
      state.SkipWithError("reference movie failed");
      break;
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * movieBytes));
}

BENCHMARK(BM_ProgramShotToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainShotToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainShotToSafeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProgramLiveView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainLiveView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProgramMovieToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainMovieToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench::initialize(argc, argv)) return 1;
  // The program's diagnostics on standard output would drown the report, which goes to
  // standard error instead.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  Setup& s = setup();
  s.directory.emplace("nikon-real-bench");
  s.body.emplace(ptpsim::Model::nikon);
  setenv("VENDRASKO_NIKON_PORT", s.body->portPath().c_str(), 1);
  fs::create_symlink(REAL_MAID_MODULE_PATH, "VendraskoNikon.md3");
  win32::setDebugSink([](const char*) {});
  const bool complete = bench::runAndPrintRatios({
      {"BM_ProgramShotToFile", "BM_PlainShotToFile", bench::Goal::AtMost, 1.1},
      {"BM_ProgramShotToFile", "BM_PlainShotToSafeFile", bench::Goal::AtMost, 1.1},
      {"BM_ProgramLiveView", "BM_PlainLiveView", bench::Goal::AtLeast, 0.9},
      {"BM_ProgramMovieToFile", "BM_PlainMovieToFile", bench::Goal::AtLeast, 0.9},
  });
  s.camera.reset();
  s.plain.close();
  s.body.reset();
  unsetenv("VENDRASKO_NIKON_PORT");
  s.directory.reset();
  return complete ? 0 : 1;
}
