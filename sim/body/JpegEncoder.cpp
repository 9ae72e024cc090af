// JPEG encoding of rendered frames with TurboJPEG, straight into the caller's vector.
#include <turbojpeg.h>

#include "body/SimBody.h"

namespace simbody {

JpegEncoder::JpegEncoder() : handle_(tjInitCompress()) {}

JpegEncoder::~JpegEncoder() {
  if (handle_ != nullptr) tjDestroy(handle_);
}

bool JpegEncoder::encode(const RgbImage& image, int quality, std::vector<std::uint8_t>& out) {
  return encode(image, quality, ChromaSubsampling::k420, out);
}

bool JpegEncoder::encode(const RgbImage& image, int quality, ChromaSubsampling subsampling,
                         std::vector<std::uint8_t>& out) {
  if (handle_ == nullptr || quality < 1 || quality > 100 || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
    return false;
  }
  const int sampling = subsampling == ChromaSubsampling::k422 ? TJSAMP_422 : TJSAMP_420;
  const unsigned long capacity = tjBufSize(image.width, image.height, sampling);
  if (capacity == static_cast<unsigned long>(-1)) return false;

  // Encode into the vector's tail, sized for the worst case, then trim it to the real length.
  const std::size_t start = out.size();
  out.resize(start + capacity);
  unsigned char* destination = out.data() + start;
  unsigned long length = capacity;
  const int result = tjCompress2(handle_, image.pixels.data(), image.width, 0, image.height, TJPF_RGB, &destination,
                                 &length, sampling, quality, TJFLAG_NOREALLOC);
  out.resize(result == 0 ? start + length : start);
  return result == 0;
}

}  // namespace simbody
