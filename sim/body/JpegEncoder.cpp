// JPEG encoding of rendered frames with TurboJPEG, appended to the caller's vector at its length.
#include <turbojpeg.h>

#include "sim/body/SimBody.h"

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
  // TurboJPEG allocates its worst-case room itself (several times the picture, mostly never
  // touched) and the JPEG is copied out at its real length: a vector sized for the worst case
  // would fill all of it and keep it with every stored picture.
  unsigned char* encoded = nullptr;
  unsigned long length = 0;
  const int result = tjCompress2(handle_, image.pixels.data(), image.width, 0, image.height, TJPF_RGB, &encoded,
                                 &length, sampling, quality, 0);
  if (result == 0) out.insert(out.end(), encoded, encoded + length);
  tjFree(encoded);
  return result == 0;
}

}  // namespace simbody
