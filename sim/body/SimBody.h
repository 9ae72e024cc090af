// The simulated camera body both simulators stand on: a clock, a seeded generator, the scene,
// and the writers for JPEG, RAW and Motion-JPEG QuickTime files. No file-level state: two
// bodies in one process share nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace simbody {

// Time as the body sees it, in microseconds from an arbitrary start.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint64_t nowMicros() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock();
  std::uint64_t nowMicros() const override;

 private:
  std::uint64_t startNanos_;
};

// Moves only when a test moves it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::uint64_t startMicros = 0) : now_(startMicros) {}
  std::uint64_t nowMicros() const override { return now_; }
  void advanceMicros(std::uint64_t micros) { now_ += micros; }
  void setMicros(std::uint64_t micros) { now_ = micros; }

 private:
  std::uint64_t now_;
};

// Interleaved 8-bit RGB.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3
};

// A rectangle in fractions of the frame (0..1), for focus points and the subject.
struct NormRect {
  double x = 0, y = 0, width = 0, height = 0;
};

// What the overlay prints and where the subject is.
struct SceneState {
  std::string model;          // camera model shown in the overlay
  std::string settings;       // one line of current settings
  std::uint64_t frameNumber = 0;
  double seconds = 0;         // scene time: moves the subject
  bool inFocus = true;        // out of focus blurs the subject
};

// Renders the scene deterministically: the same state and size give the same pixels.
// A size that is not positive gives an empty image. Builds the background anew on every call;
// a body that renders repeatedly keeps a SceneRenderer instead.
void renderScene(const SceneState& state, int width, int height, RgbImage& out);

// Renders like renderScene, keeping the still background (colour chart, gradients) of the last
// size so that each frame only adds the subject and the overlay. One per body; not shareable
// across threads.
class SceneRenderer {
 public:
  void render(const SceneState& state, int width, int height, RgbImage& out);

 private:
  RgbImage background_;
};

// Where the moving subject is at a scene time.
NormRect subjectRect(double seconds);

enum class ChromaSubsampling { k420, k422 };

// TurboJPEG encoder; one per body (not shareable across threads).
class JpegEncoder {
 public:
  JpegEncoder();
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;
  // Appends the JPEG to `out` with 4:2:0 subsampling. Quality is 1..100. Appends nothing on
  // failure (empty or inconsistent image, quality out of range) and returns false.
  bool encode(const RgbImage& image, int quality, std::vector<std::uint8_t>& out);
  bool encode(const RgbImage& image, int quality, ChromaSubsampling subsampling,
              std::vector<std::uint8_t>& out);

 private:
  void* handle_;
};

// Our own RAW format: a header and packed 12-bit sensor data of the scene. No image decoder
// accepts it. Layout, all numbers little-endian:
//   0   8  magic "VDKRAW\x1a\x01"
//   8   4  header size (kRawHeaderSize), data starts there
//   12  4  width, 16 4 height (pixels)
//   20  2  bits per sample (12), 22 2 colour filter pattern (0: RGGB)
//   24  4  data size in bytes
//   28  32 model name, zero padded (longer names are cut to 31 characters)
// Data: one sample per pixel of an RGGB mosaic, row by row, two samples in three bytes
// (first sample's 8 high bits, then its 4 low bits and the second's 4 high bits, then the
// second's 8 low bits); an odd last sample is padded with zero.
inline constexpr char kRawMagic[8] = {'V', 'D', 'K', 'R', 'A', 'W', '\x1a', '\x01'};
inline constexpr std::size_t kRawHeaderSize = 60;
std::vector<std::uint8_t> makeRawFile(const RgbImage& image, const std::string& model);

// Muxes JPEG frames into a Motion-JPEG QuickTime movie with libavformat, in memory. Empty on
// failure (no frames, a size or rate that is not positive, a muxer error).
std::vector<std::uint8_t> makeMotionJpegMov(const std::vector<std::vector<std::uint8_t>>& jpegFrames,
                                            int width, int height, int framesPerSecond);

// A seeded generator per body.
using Random = std::mt19937_64;

}  // namespace simbody
