// The Canon back end driving a simulated EOS body through the libgphoto2 Canon library, against
// plain libgphoto2 calls doing the same work on a second body of the same kind in the same run:
// a shot released and its JPEG complete in a file (the plain side: trigger, wait for the file,
// read it, write and flush it, delete the card's copy; and once more naming the file as safely as
// the program does); live-view frames (a capture_preview loop); a 25 MB movie recorded and
// brought into a file (gp_camera_file_get). Beside them, the time from a shot's start to the
// body's release. The bodies run without their pacing, so what is measured is the two paths to
// them.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/support/PlainWrite.h"
#include "bench/support/RatioReport.h"
#include "canon/CanonCamera.h"
#include "canon/CanonState.h"
#include "shared/TransferState.h"
#include "sim/ptp/Core.h"
#include "sim/ptp/canon/CanonCodes.h"
#include "sim/ptp/canon/CanonPersonality.h"
#include "support/Environment.h"
#include "support/ProgramRun.h"
#include "support/PtpTestBody.h"
#include "support/ScratchDirectory.h"
#include "support/StandaloneBackEnd.h"
#include "win32/Win32.h"

// After the Windows layer, whose TRUE and FALSE libgphoto2 would otherwise redefine first.
#include <gphoto2/gphoto2.h>

namespace {

// About 25 MB of Motion-JPEG frames of the body's live-view size.
constexpr std::uint32_t kMovieFrames = 300;

enum class Naming { plain, safe };

// The program's way of giving a file its name, in plain calls: a fresh temporary in a private
// folder inside the target folder, written and flushed, checked to be the file written, named
// without replacing anything, the folder flushed, the private folder gone.
bool writeSafely(const char* name, const char* data, std::size_t size) {
  char folder[] = ".plain-XXXXXX";
  if (mkdtemp(folder) == nullptr) return false;
  const std::string temporary = std::string(folder) + "/transfer.part";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  bool done = fd >= 0;
  for (std::size_t written = 0; done && written < size;) {
    const ssize_t piece = ::write(fd, data + written, size - written);
    done = piece > 0;
    written += done ? static_cast<std::size_t>(piece) : 0;
  }
  struct stat held = {};
  struct stat named = {};
  done = done && ::fsync(fd) == 0 && ::fstat(fd, &held) == 0 && ::lstat(temporary.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
  if (fd >= 0) done = ::close(fd) == 0 && done;
  done = done && ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name, RENAME_NOREPLACE) == 0;
  const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  done = done && here >= 0 && ::fsync(here) == 0;
  if (here >= 0) ::close(here);
  ::unlink(temporary.c_str());
  return ::rmdir(folder) == 0 && done;
}

// The plain libgphoto2 program: one camera on the reference body.
struct PlainCamera {
  Camera* camera = nullptr;
  GPContext* context = nullptr;

  bool open(const std::string& port) {
    context = gp_context_new();
    CameraAbilitiesList* list = nullptr;
    gp_abilities_list_new(&list);
    gp_abilities_list_load(list, context);
    CameraAbilities abilities;
    gp_abilities_list_get_abilities(list, gp_abilities_list_lookup_model(list, "PTP/IP Camera"), &abilities);
    gp_abilities_list_free(list);
    GPPortInfoList* ports = nullptr;
    gp_port_info_list_new(&ports);
    gp_port_info_list_load(ports);
    GPPortInfo info;
    gp_port_info_list_get_info(ports, gp_port_info_list_lookup_path(ports, port.c_str()), &info);
    gp_camera_new(&camera);
    gp_camera_set_abilities(camera, abilities);
    gp_camera_set_port_info(camera, info);
    gp_port_info_list_free(ports);
    return gp_camera_init(camera, context) >= GP_OK && set("capturetarget", "Memory card");
  }
  bool set(const char* name, const char* value) {
    CameraWidget* widget = nullptr;
    if (gp_camera_get_single_config(camera, name, &widget, context) < GP_OK) return false;
    bool done = gp_widget_set_value(widget, value) >= GP_OK && gp_camera_set_single_config(camera, name, widget, context) >= GP_OK;
    gp_widget_free(widget);
    return done;
  }
  bool waitForFile(CameraFilePath& path) {
    for (int round = 0; round < 1000; ++round) {
      CameraEventType type;
      void* data = nullptr;
      if (gp_camera_wait_for_event(camera, 100, &type, &data, context) < GP_OK) return false;
      const bool added = type == GP_EVENT_FILE_ADDED;
      if (added) path = *static_cast<CameraFilePath*>(data);
      free(data);
      if (added) return true;
    }
    return false;
  }
  // The file into `name`, written and flushed as the program's file is (and named as safely,
  // with Naming::safe), and the card's copy gone.
  bool fetchInto(const CameraFilePath& path, const char* name, Naming naming = Naming::plain) {
    CameraFile* file = nullptr;
    gp_file_new(&file);
    const char* data = nullptr;
    unsigned long size = 0;
    bool done = gp_camera_file_get(camera, path.folder, path.name, GP_FILE_TYPE_NORMAL, file, context) >= GP_OK &&
                gp_file_get_data_and_size(file, &data, &size) >= GP_OK &&
                (naming == Naming::safe ? writeSafely(name, data, size)
                                        : bench::writeAndFlush(name, data, size, size, bench::CopyFirst::no)) &&
                gp_camera_file_delete(camera, path.folder, path.name, context) >= GP_OK;
    gp_file_unref(file);
    return done;
  }
};

struct Setup {
  std::optional<testsupport::PtpTestBody> programBody;
  std::optional<testsupport::PtpTestBody> plainBody;
  std::optional<testsupport::ProgramRun> run;
  std::optional<StandaloneBackEnd<CanonCamera>> camera;
  PlainCamera plain;
};

Setup& setup() {
  static Setup instance;
  return instance;
}

void failUnless(benchmark::State& state, bool done, const char* what) {
  if (!done) state.SkipWithError(what);
}

// The time from a shot's start to the body's full press (the release), read from the body's
// record of the operations it received, by its own clock: the mean of a benchmark's shots.
class FullPressLead {
 public:
  explicit FullPressLead(testsupport::PtpTestBody& body) : body_(body) {}
  // Outside the timing, right before the shot.
  void shotStarts() {
    body_->clearOperations();
    start_ = body_->withCore([](ptpsim::Core& core) { return core.now(); });
  }
  // Outside the timing, after the shot.
  void shotEnded() {
    for (const ptpsim::OperationRecord& operation : body_->operations()) {
      if (operation.code != ptpsim::canon::op::RemoteReleaseOn || operation.params.empty() || operation.params[0] != 2)
        continue;
      totalMs_ += static_cast<double>(operation.micros - start_) / 1000.0;
      ++shots_;
      return;
    }
  }
  void report(benchmark::State& state) const {
    state.counters["full_press_ms"] = shots_ > 0 ? totalMs_ / shots_ : 1e9;
  }

 private:
  testsupport::PtpTestBody& body_;
  std::uint64_t start_ = 0;
  double totalMs_ = 0;
  int shots_ = 0;
};

void BM_PlainShotToFile(benchmark::State& state) {
  PlainCamera& plain = setup().plain;
  FullPressLead lead(*setup().plainBody);
  for (auto _ : state) {
    state.PauseTiming();
    lead.shotStarts();
    state.ResumeTiming();
    CameraFilePath path;
    failUnless(state, gp_camera_trigger_capture(plain.camera, plain.context) >= GP_OK && plain.waitForFile(path) &&
                          plain.fetchInto(path, "plain.JPG"),
               "plain shot failed");
    state.PauseTiming();
    lead.shotEnded();
    std::filesystem::remove("plain.JPG");
    state.ResumeTiming();
  }
  lead.report(state);
}

// The same with the file named as safely as the program names its files.
void BM_PlainSafeShotToFile(benchmark::State& state) {
  PlainCamera& plain = setup().plain;
  for (auto _ : state) {
    CameraFilePath path;
    failUnless(state, gp_camera_trigger_capture(plain.camera, plain.context) >= GP_OK && plain.waitForFile(path) &&
                          plain.fetchInto(path, "plain.JPG", Naming::safe),
               "plain safe shot failed");
    state.PauseTiming();
    std::filesystem::remove("plain.JPG");
    state.ResumeTiming();
  }
}

// The program's shot: the capacity and save-to sets, the take-picture command, the wait.
void BM_CanonShotToFile(benchmark::State& state) {
  FullPressLead lead(*setup().programBody);
  for (auto _ : state) {
    state.PauseTiming();
    lead.shotStarts();
    state.ResumeTiming();
    imagesPerShot = 1;
    setup().camera->captureToFile();
    failUnless(state, setup().camera->captureSucceeded == 1, "shot failed");
    state.PauseTiming();
    lead.shotEnded();
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry.path());
    state.ResumeTiming();
  }
  lead.report(state);
}

void BM_PlainPreview(benchmark::State& state) {
  PlainCamera& plain = setup().plain;
  CameraFile* file = nullptr;
  gp_file_new(&file);
  for (auto _ : state) failUnless(state, gp_camera_capture_preview(plain.camera, file, plain.context) >= GP_OK, "preview failed");
  gp_file_unref(file);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CanonLiveView(benchmark::State& state) {
  CanonCamera& camera = *setup().camera;
  camera.startLiveView();
  for (auto _ : state) {
    if (liveViewStream != nullptr) EdsRelease(liveViewStream);
    liveViewStream = nullptr;
    camera.fetchLiveViewImage();
    failUnless(state, camera.liveViewSize > 0, "no frame");
  }
  camera.stopLiveView();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlainMovieToFile(benchmark::State& state) {
  PlainCamera& plain = setup().plain;
  for (auto _ : state) {
    CameraFilePath path;
    failUnless(state, plain.set("output", "TFT") && plain.set("movierecordtarget", "Card") &&
                          plain.set("movierecordtarget", "None") && plain.waitForFile(path) &&
                          plain.set("output", "Off") && plain.fetchInto(path, "plain.MOV"),
               "plain movie failed");
    state.PauseTiming();
    std::filesystem::remove("plain.MOV");
    state.ResumeTiming();
  }
}

void BM_CanonMovieToFile(benchmark::State& state) {
  CanonCamera& camera = *setup().camera;
  for (auto _ : state) {
    camera.startMovie();
    camera.stopMovie();
    MSG msg;
    while (camera.isDownloadDone() == 0 && GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
    failUnless(state, downloadDone == 1, "movie failed");
    state.PauseTiming();
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry.path());
    state.ResumeTiming();
  }
}

BENCHMARK(BM_PlainShotToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSafeShotToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanonShotToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanonLiveView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainMovieToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CanonMovieToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void longMovies(testsupport::PtpTestBody& body) {
  body->withCore([](ptpsim::Core& core) {
    static_cast<ptpsim::CanonPersonality&>(core.personality()).setMovieFrames(kMovieFrames);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::initialize(argc, argv)) return 1;
  const testsupport::ScratchDirectory directory("canon-gphoto2-bench");
  win32::setDebugSink([](const char*) {});
  std::fflush(stdout);
  const int devNull = open("/dev/null", O_WRONLY);
  dup2(devNull, STDOUT_FILENO);
  close(devNull);

  Setup& s = setup();
  s.programBody.emplace(ptpsim::Model::canon);
  s.plainBody.emplace(ptpsim::Model::canon);
  longMovies(*s.programBody);
  longMovies(*s.plainBody);
  s.run.emplace();
  testsupport::ProgramRun::useProgramWaitLimits();
  testsupport::setEnvironment("VENDRASKO_CANON_PORT", s.programBody->portPath().c_str());
  s.camera.emplace();
  if (s.camera->canonPresent != 1 || !s.plain.open(s.plainBody->portPath())) {
    std::fprintf(stderr, "the bodies could not be opened\n");
    return 1;
  }

  const bool complete = bench::runAndPrintRatios(
      {
          {"BM_CanonShotToFile", "BM_PlainShotToFile", bench::Goal::AtMost, 1.1},
          // Against a plain program that names its file as safely as the program does: what the
          // program costs beside its file safety.
          {"BM_CanonShotToFile", "BM_PlainSafeShotToFile", bench::Goal::AtMost, 1.1},
          {"BM_CanonLiveView", "BM_PlainPreview", bench::Goal::AtLeast, 0.9},
          {"BM_CanonMovieToFile", "BM_PlainMovieToFile", bench::Goal::AtLeast, 0.9},
      },
      {{"BM_CanonLiveView", "fps", "frames/s", bench::Goal::AtLeast, 0},
       // From the shot's start to the Canon body's release, as another body's release would be
       // timed against it (two bodies released together).
       {"BM_CanonShotToFile", "full_press_ms", "ms", bench::Goal::AtMost, 5},
       {"BM_PlainShotToFile", "full_press_ms", "ms", bench::Goal::AtMost, 5}});

  s.camera.reset();
  gp_camera_exit(s.plain.camera, s.plain.context);
  gp_camera_unref(s.plain.camera);
  return complete ? 0 : 1;
}
