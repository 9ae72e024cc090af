// The window's "Both" button on the two real-camera libraries at once: the main window built
// offscreen on the Canon library for libgphoto2 and the Nikon module for real bodies, each on a
// simulated PTP/IP body of its brand (pacing off but in one row), and its own BothClick run 50 times a
// repetition. What is measured is how far apart the two bodies are released: the time between
// the Nikon body receiving its release and the Canon body receiving its own, both read from the
// operations the bodies recorded, which carry the time of one clock the two bodies share.
//
// The release of each body, as the body records it:
// - Nikon: the first InitiateCaptureRecInSdram, InitiateCaptureRecInMedia or AfCaptureSDRAM of
//   the click (libgphoto2 sends InitiateCaptureRecInMedia, second parameter 1 for the camera's
//   memory, to a body that offers it, and one of the other two to older bodies).
// - Canon EOS: the first RemoteReleaseOn fully pressed (first parameter 2, or 3 as libgphoto2
//   sends it to the EOS M bodies): the shutter fires there. The half press before it (first
//   parameter 1) starts the focusing; its distance from the Nikon release is reported beside
//   ("half_press_median_ms") to show where the time goes, and so is how long the Nikon body took
//   to answer its release ("nikon_answer_median_ms", up to its next operation): a client
//   learns that the release was taken only from that answer (the simulated body answers at once
//   and makes its picture afterwards); "beyond_answer_median_ms" is the gap less that answer,
//   what the libraries and the program add.
// Where the gap goes, on the same clock: "canon_calls_median_ms" (and its worst) is when the
// program's first call into the Canon library for the click came (EdsSetCapacity: the Nikon
// release's completion reached the program and it went on), "canon_command_median_ms" when it
// sent the Canon library the take-picture command (EdsSendCommand), both from the Nikon release;
// the rest, up to the half and the full press, is the Canon library's way to its body. The bench steps in between the
// program and the Canon library (the calls are defined here and handed on) only to note the time.
// BM_BothClickNikonPaced runs the Nikon body with its camera-like timing (it answers the release
// at once and is busy through the exposure, as a real body is); the Canon body stays unpaced, so
// that its focusing takes no time.
// Each click must leave both pictures whole in the current folder: the files the window names in
// Label7 (Canon) and Label2 (Nikon) byte for byte as the bodies made them.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "bench/support/RatioReport.h"
#include "camera/Camera.h"
#include "interfaces/edsdk/EdsApi.h"
#include "sim/body/SimBody.h"
#include "sim/ptp/NikonCodes.h"
#include "sim/ptp/canon/CanonCodes.h"
#include "support/PtpTestBody.h"
#include "support/ScratchDirectory.h"
#include "win32/Win32.h"

namespace {

namespace fs = std::filesystem;

constexpr int kClicks = 50;

struct Setup {
  simbody::RealClock clock;  // both bodies' time stamps on one time base
  std::vector<double> allGaps;  // of every repetition
  std::optional<testsupport::ScratchDirectory> directory;
  std::optional<testsupport::PtpTestBody> nikonBody;
  std::optional<testsupport::PtpTestBody> canonBody;
};

Setup& setup() {
  static Setup instance;
  return instance;
}

// The clock's time of the first call of each kind since the click began (0: none yet).
struct CanonCalls {
  std::uint64_t capacity = 0;
  std::uint64_t command = 0;
} canonCalls;

void noteCall(std::uint64_t& when) {
  if (when == 0) when = setup().clock.nowMicros();
}

template <typename Function>
Function realCall(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool isNikonRelease(const ptpsim::OperationRecord& record) {
  return record.code == ptpsim::nikon::op::InitiateCaptureRecInSdram ||
         record.code == ptpsim::nikon::op::InitiateCaptureRecInMedia ||
         record.code == ptpsim::nikon::op::AfCaptureSDRAM;
}

bool isCanonPress(const ptpsim::OperationRecord& record, bool fully) {
  if (record.code != ptpsim::canon::op::RemoteReleaseOn || record.params.empty()) return false;
  return fully ? record.params[0] == 2 || record.params[0] == 3 : record.params[0] == 1;
}

template <typename Test>
std::optional<std::uint64_t> firstTime(const std::vector<ptpsim::OperationRecord>& records, Test test) {
  const auto found = std::find_if(records.begin(), records.end(), test);
  if (found == records.end()) return std::nullopt;
  return found->micros;
}

// When the operation after the Nikon release arrived: the release was answered before.
std::optional<std::uint64_t> afterNikonRelease(const std::vector<ptpsim::OperationRecord>& records) {
  const auto found = std::find_if(records.begin(), records.end(), isNikonRelease);
  if (found == records.end() || found + 1 == records.end()) return std::nullopt;
  return (found + 1)->micros;
}

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The newest picture the body made since `before` files, byte for byte in the file `name`.
bool savedWhole(testsupport::PtpTestBody& body, std::size_t before, const std::string& name) {
  const std::vector<ptpsim::StoredObject> made = body->madeFiles();
  if (name.empty() || made.size() <= before || !made.back().bytes) return false;
  const std::string saved = readFile(name);
  const std::vector<std::uint8_t>& bytes = *made.back().bytes;
  return saved.size() == bytes.size() && std::memcmp(saved.data(), bytes.data(), bytes.size()) == 0;
}

double milliseconds(std::uint64_t later, std::uint64_t earlier) {
  return (static_cast<double>(later) - static_cast<double>(earlier)) / 1000.0;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void bothClicks(benchmark::State& state, bool nikonPaced) {
  Setup& s = setup();
  s.nikonBody->body().setPaced(nikonPaced);
  std::vector<double> gaps;
  std::vector<double> halfPresses;
  std::vector<double> canonCallsAt;
  std::vector<double> canonCommandsAt;
  std::vector<double> nikonAnswers;
  std::vector<double> beyondAnswers;
  for (auto _ : state) {
    state.PauseTiming();
    s.nikonBody->body().clearOperations();
    s.canonBody->body().clearOperations();
    const std::size_t nikonBefore = s.nikonBody->body().madeFiles().size();
    const std::size_t canonBefore = s.canonBody->body().madeFiles().size();
    canonCalls = {};
    state.ResumeTiming();
    Form1->BothClick(Form1->Both);
    state.PauseTiming();
    const std::vector<ptpsim::OperationRecord> nikon = s.nikonBody->body().operations();
    const std::vector<ptpsim::OperationRecord> canon = s.canonBody->body().operations();
    const auto nikonRelease = firstTime(nikon, isNikonRelease);
    const auto canonRelease = firstTime(canon, [](const auto& r) { return isCanonPress(r, true); });
    const auto canonHalf = firstTime(canon, [](const auto& r) { return isCanonPress(r, false); });
    if (!nikonRelease || !canonRelease) {
      state.SkipWithError("a body was not released");
      break;
    }
    gaps.push_back(milliseconds(*canonRelease, *nikonRelease));
    if (canonHalf) halfPresses.push_back(milliseconds(*canonHalf, *nikonRelease));
    if (canonCalls.capacity != 0) canonCallsAt.push_back(milliseconds(canonCalls.capacity, *nikonRelease));
    if (canonCalls.command != 0) canonCommandsAt.push_back(milliseconds(canonCalls.command, *nikonRelease));
    if (const auto answered = afterNikonRelease(nikon)) {
      nikonAnswers.push_back(milliseconds(*answered, *nikonRelease));
      beyondAnswers.push_back(gaps.back() - nikonAnswers.back());
    }
    const std::string canonFile = Form1->Label7->Text;
    const std::string nikonFile = Form1->Label2->Text;
    if (!savedWhole(*s.canonBody, canonBefore, canonFile) || !savedWhole(*s.nikonBody, nikonBefore, nikonFile)) {
      state.SkipWithError(("a picture was not saved whole: Canon \"" + canonFile + "\", Nikon \"" + nikonFile + "\"").c_str());
      break;
    }
    for (const auto& entry : fs::directory_iterator(".")) {
      if (entry.path().extension() != ".md3") fs::remove(entry.path());
    }
    state.ResumeTiming();
  }
  s.nikonBody->body().setPaced(false);
  if (gaps.empty()) return;
  if (!nikonPaced) s.allGaps.insert(s.allGaps.end(), gaps.begin(), gaps.end());
  state.counters["gap_median_ms"] = median(gaps);
  state.counters["gap_worst_ms"] = *std::max_element(gaps.begin(), gaps.end());
  if (!halfPresses.empty()) state.counters["half_press_median_ms"] = median(halfPresses);
  if (!canonCallsAt.empty()) {
    state.counters["canon_calls_median_ms"] = median(canonCallsAt);
    state.counters["canon_calls_worst_ms"] = *std::max_element(canonCallsAt.begin(), canonCallsAt.end());
  }
  if (!canonCommandsAt.empty()) state.counters["canon_command_median_ms"] = median(canonCommandsAt);
  if (!nikonAnswers.empty()) {
    state.counters["nikon_answer_median_ms"] = median(nikonAnswers);
    state.counters["beyond_answer_median_ms"] = median(beyondAnswers);
    state.counters["beyond_answer_worst_ms"] = *std::max_element(beyondAnswers.begin(), beyondAnswers.end());
  }
}

void BM_BothClick(benchmark::State& state) { bothClicks(state, false); }
void BM_BothClickNikonPaced(benchmark::State& state) { bothClicks(state, true); }

BENCHMARK(BM_BothClick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kClicks);
BENCHMARK(BM_BothClickNikonPaced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kClicks);

}  // namespace

extern "C" EdsError EDSAPI EdsSetCapacity(EdsCameraRef camera, EdsCapacity capacity) {
  static const auto real = realCall<EdsError (*)(EdsCameraRef, EdsCapacity)>("EdsSetCapacity");
  noteCall(canonCalls.capacity);
  return real(camera, capacity);
}

extern "C" EdsError EDSAPI EdsSendCommand(EdsCameraRef camera, EdsCameraCommand command, EdsInt32 param) {
  static const auto real = realCall<EdsError (*)(EdsCameraRef, EdsCameraCommand, EdsInt32)>("EdsSendCommand");
  noteCall(canonCalls.command);
  return real(camera, command, param);
}

int main(int argc, char** argv) {
  if (!bench::initialize(argc, argv)) return 1;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Application->Initialize();
  // The program's diagnostics go nowhere; the benchmark reports on standard error.
  win32::setDebugSink([](const char*) {});
  std::fflush(stdout);
  const int devNull = open("/dev/null", O_WRONLY);
  dup2(devNull, STDOUT_FILENO);
  close(devNull);

  Setup& s = setup();
  s.directory.emplace("both-bench");
  ptpsim::BodyOptions shared;
  shared.clock = &s.clock;
  s.nikonBody.emplace(ptpsim::Model::nikon, shared);
  s.canonBody.emplace(ptpsim::Model::canon, shared);
  setenv("VENDRASKO_NIKON_PORT", s.nikonBody->portPath().c_str(), 1);
  setenv("VENDRASKO_CANON_PORT", s.canonBody->portPath().c_str(), 1);
  fs::create_symlink(REAL_MAID_MODULE_PATH, "VendraskoNikon.md3");

  Application->CreateForm(&Form1);
  Application->CreateForm(&Form2);
  Application->RealCreateForms();
  Form1->Show();
  if (theCamera == nullptr || theCamera->cameraCount != 2 || !Form1->Both->Visible) {
    std::fprintf(stderr, "the window did not find both cameras\n");
    return 1;
  }
  const bool complete = bench::runAndPrintRatios(
      {}, {
              {"BM_BothClick", "gap_median_ms", "ms", bench::Goal::AtMost, 5},
              {"BM_BothClick", "gap_worst_ms", "ms", bench::Goal::AtMost, 20},
              {"BM_BothClick", "beyond_answer_median_ms", "ms", bench::Goal::AtMost, 5},
              {"BM_BothClick", "beyond_answer_worst_ms", "ms", bench::Goal::AtMost, 20},
              {"BM_BothClickNikonPaced", "gap_median_ms", "ms", bench::Goal::AtMost, 5},
              {"BM_BothClickNikonPaced", "gap_worst_ms", "ms", bench::Goal::AtMost, 20},
          });
  if (!s.allGaps.empty()) {
    std::fprintf(stderr, "all %zu clicks: release gap median %.2f ms, worst %.2f ms\n", s.allGaps.size(), median(s.allGaps),
                 *std::max_element(s.allGaps.begin(), s.allGaps.end()));
  }
  TCloseAction action = TCloseAction::caHide;
  Form1->FormClose(Form1, action);
  delete Form2;
  delete Form1;
  Form2 = nullptr;
  Form1 = nullptr;
  s.canonBody.reset();
  s.nikonBody.reset();
  unsetenv("VENDRASKO_NIKON_PORT");
  unsetenv("VENDRASKO_CANON_PORT");
  s.directory.reset();
  return complete ? 0 : 1;
}
