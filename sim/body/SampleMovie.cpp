// Writes a Motion-JPEG QuickTime movie of the scene, made by this body with the real libraries:
// the movie the Windows builds of the simulators serve (sim/body/windows/HostMadeMovie.cpp).
// Usage: sample-movie OUTPUT.mov
#include <cstdio>

#include "sim/body/SimBody.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.mov\n", argv[0]);
    return 2;
  }
  constexpr int kWidth = 640, kHeight = 360, kFramesPerSecond = 30, kFrames = 60;
  simbody::SceneRenderer renderer;
  simbody::JpegEncoder encoder;
  simbody::RgbImage image;
  std::vector<std::vector<std::uint8_t>> frames(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    const simbody::SceneState scene{"Sample body", "movie", static_cast<std::uint64_t>(i),
                                    static_cast<double>(i) / kFramesPerSecond, true};
    renderer.render(scene, kWidth, kHeight, image);
    if (!encoder.encode(image, 85, frames[i])) return 1;
  }
  const std::vector<std::uint8_t> movie = simbody::makeMotionJpegMov(frames, kWidth, kHeight, kFramesPerSecond);
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr || movie.empty()) return 1;
  const bool written = std::fwrite(movie.data(), 1, movie.size(), file) == movie.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}
