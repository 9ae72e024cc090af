// The Nikon PTP body driven by the real libgphoto2 over loopback, with the body's pacing off:
// a 25 MB card file downloaded through libgphoto2 (gp_camera_file_get, GetObject) against a
// plain socket copy of the same bytes over loopback, the two alternating inside one loop so
// that the load of the shared machine falls on both alike; and live view frames per second
// through gp_camera_capture_preview, against the body making the same frame (scene rendered
// and encoded) on its own.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "bench/support/PartTimes.h"
#include "bench/support/RatioReport.h"
#include "sim/ptp/Core.h"
#include "sim/ptp/NikonPersonality.h"
#include "support/PtpTestBody.h"
#include "tests/sim/ptp/GphotoCamera.h"

namespace {

constexpr std::size_t kFileBytes = 25'000'000;

struct Setup {
  std::optional<testsupport::PtpTestBody> body;
  std::optional<ptptest::GphotoCamera> camera;
  ptpsim::Bytes file;
  ptptest::AddedFile path{"/store_00010001/DCIM/100NCSIM", "DSC_9000.NEF"};
};

Setup& setup() {
  static Setup s;
  return s;
}

bool openBody() {
  Setup& s = setup();
  s.body.emplace(ptpsim::Model::nikon);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(kFileBytes);
  std::mt19937_64 random(7);
  for (std::size_t i = 0; i + 8 <= bytes->size(); i += 8) {
    const std::uint64_t word = random();
    std::memcpy(bytes->data() + i, &word, 8);
  }
  s.file = bytes;
  s.body->body().withCore([&](ptpsim::Core& core) { core.addToCard("DSC_9000.NEF", 0x3800, s.file, 0, 0); });
  s.camera.emplace();
  return s.camera->open(s.body->portPath()) >= GP_OK;
}

// The reference: the same bytes through a loopback TCP connection, written by another thread
// in pieces as large as the body's, read here into one buffer.
class LoopbackCopy {
 public:
  LoopbackCopy() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    address_ = address;
  }
  ~LoopbackCopy() { close(listener_); }

  bool copy(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& into) {
    std::thread writer([&] {
      const int connection = accept(listener_, nullptr, nullptr);
      for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t done = send(connection, bytes.data() + sent, std::min<std::size_t>(256 * 1024, bytes.size() - sent), 0);
        if (done <= 0) break;
        sent += static_cast<std::size_t>(done);
      }
      close(connection);
    });
    const int reader = socket(AF_INET, SOCK_STREAM, 0);
    bool complete = connect(reader, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) == 0;
    into.resize(bytes.size());
    std::size_t received = 0;
    while (complete && received < into.size()) {
      const ssize_t got = recv(reader, into.data() + received, into.size() - received, 0);
      if (got <= 0) break;
      received += static_cast<std::size_t>(got);
    }
    close(reader);
    writer.join();
    return received == bytes.size();
  }

 private:
  int listener_ = -1;
  sockaddr_in address_{};
};

void BM_Download(benchmark::State& state) {
  Setup& s = setup();
  LoopbackCopy loopback;
  bench::PartTimes gphoto("gphoto");
  bench::PartTimes socketCopy("socket");
  std::vector<std::uint8_t> downloaded, copied;
  for (auto _ : state) {
    bool ok = true;
    gphoto.time([&] { ok = s.camera->fileGet(s.path, downloaded) >= GP_OK && downloaded.size() == kFileBytes; });
    socketCopy.time([&] { ok = loopback.copy(*s.file, copied) && ok; });
    if (!ok || downloaded != *s.file) {
      state.SkipWithError("download incomplete");
      break;
    }
  }
  gphoto.report(state);
  socketCopy.report(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_Download)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Preview(benchmark::State& state) {
  Setup& s = setup();
  bench::PartTimes preview("preview");
  bench::PartTimes frame("frame");
  simbody::SceneRenderer renderer;
  simbody::JpegEncoder encoder;
  simbody::RgbImage image;
  std::vector<std::uint8_t> bytes, reference;
  std::uint64_t number = 0;
  for (auto _ : state) {
    bool ok = true;
    preview.time([&] { ok = s.camera->capturePreview(bytes) >= GP_OK && bytes.size() > 2; });
    frame.time([&] {
      simbody::SceneState scene;
      scene.frameNumber = ++number;
      scene.seconds = static_cast<double>(number) / 30;
      renderer.render(scene, ptpsim::NikonPersonality::kLiveViewWidth, ptpsim::NikonPersonality::kLiveViewHeight, image);
      reference.clear();
      encoder.encode(image, 80, reference);
    });
    if (!ok) {
      state.SkipWithError("no preview");
      break;
    }
  }
  preview.report(state);
  frame.report(state);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Preview)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (!bench::initialize(argc, argv)) return 1;
  if (!openBody()) {
    std::fprintf(stderr, "the PTP body could not be opened through libgphoto2\n");
    return 1;
  }
  const bool complete = bench::runAndPrintRatios(
      {
          // libgphoto2 2.5.30 formats a hex dump of every read it makes, logging or not (about
          // half its time here), then copies each packet on: far below a plain copy.
          {"BM_Download:gphoto", "BM_Download:socket", bench::Goal::AtLeast, 0.05},
          // The client's own CPU per preview (two operations and a search for the JPEG) stays
          // below the body's making of the frame.
          {"BM_Preview:preview", "BM_Preview:frame", bench::Goal::AtMost, 1.0},
      },
      {{"BM_Preview", "fps", "frames/s", bench::Goal::AtLeast, 100}});
  setup().camera.reset();
  setup().body.reset();
  return complete ? 0 : 1;
}
