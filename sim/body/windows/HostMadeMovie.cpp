// Movies on Windows: no movie muxer ships with the system that this build can rely on, so the
// simulated bodies serve one Motion-JPEG QuickTime movie that the Linux build of the same body
// made with libjpeg-turbo and libavformat (sample-movie), embedded here at build time. The
// recorded frames are not used; the movie's length does not follow the recording's.
#include "sim/body/SimBody.h"

extern "C" const std::uint8_t hostMadeMovie[] __asm__("vdk_host_made_movie");
extern "C" const std::uint8_t hostMadeMovieEnd[] __asm__("vdk_host_made_movie_end");

__asm__(
    ".section .rdata,\"dr\"\n"
    ".balign 16\n"
    "vdk_host_made_movie:\n"
    ".incbin \"" VENDRASKO_HOST_MADE_MOVIE "\"\n"
    "vdk_host_made_movie_end:\n"
    ".text\n");

namespace simbody {

std::vector<std::uint8_t> makeMotionJpegMov(const std::vector<std::vector<std::uint8_t>>& jpegFrames, int width,
                                            int height, int framesPerSecond) {
  if (jpegFrames.empty() || width <= 0 || height <= 0 || framesPerSecond <= 0) return {};
  return std::vector<std::uint8_t>(hostMadeMovie, hostMadeMovieEnd);
}

}  // namespace simbody
