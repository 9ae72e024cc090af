// The simulated camera body both simulators stand on: a clock, a seeded generator, the scene,
// and the writers for JPEG, RAW and Motion-JPEG QuickTime files. No file-level state: two
// bodies in one process share nothing.
#pragma once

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
void renderScene(const SceneState& state, int width, int height, RgbImage& out);

// Where the moving subject is at a scene time.
NormRect subjectRect(double seconds);

// TurboJPEG encoder; one per body (not shareable across threads).
class JpegEncoder {
 public:
  JpegEncoder();
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;
  // Appends nothing on failure and returns false.
  bool encode(const RgbImage& image, int quality, std::vector<std::uint8_t>& out);

 private:
  void* handle_;
};

// Our own RAW format: a header and packed 12-bit sensor data of the scene. No image decoder
// accepts it.
std::vector<std::uint8_t> makeRawFile(const RgbImage& image, const std::string& model);

// Muxes JPEG frames into a Motion-JPEG QuickTime movie with libavformat. Empty on failure.
std::vector<std::uint8_t> makeMotionJpegMov(const std::vector<std::vector<std::uint8_t>>& jpegFrames,
                                            int width, int height, int framesPerSecond);

// A seeded generator per body.
using Random = std::mt19937_64;

}  // namespace simbody
