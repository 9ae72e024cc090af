// JPEG decoding with libjpeg-turbo: the pixels land directly in the QImage the bitmap keeps, and
// a picture that is shown smaller is decoded reduced, in the transform domain, which is faster.
#include "fmx/JpegDecoder.h"

#include <turbojpeg.h>

#include "fmx/BlockCache.h"

#include <climits>

namespace fmx {

namespace {

// One decompressor for the UI thread, kept for the process's life.
tjhandle decompressor() {
  static const tjhandle handle = tjInitDecompress();
  return handle;
}

// Native 32-bit 0xFFRRGGBB pixels, as Format_RGB32 keeps them.
constexpr int kPixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRA : TJPF_ARGB;

// The smallest reduction whose size still covers `cover`; none when no reduction does.
tjscalingfactor reductionFor(int width, int height, QSize cover) {
  tjscalingfactor chosen{1, 1};
  if (cover.isEmpty()) return chosen;
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  for (int i = 0; factors != nullptr && i < count; ++i) {
    const tjscalingfactor factor = factors[i];
    // Only 1/2, 1/4 and 1/8 (reduced inverse transforms); the other factors go through the
    // library's general scaled transforms, without its vector code, and cost more than a
    // full-size decode (3/4 of a 960 x 640 live view frame about twice as much).
    if (factor.num != 1 || factor.denom == 1) continue;
    const bool covers = TJSCALED(width, factor) >= cover.width() && TJSCALED(height, factor) >= cover.height();
    if (covers && TJSCALED(width, factor) < TJSCALED(width, chosen)) chosen = factor;
  }
  return chosen;
}

}  // namespace

std::optional<QSize> jpegDeclaredSize(const std::uint8_t* data, std::size_t size) {
  const tjhandle handle = decompressor();
  if (handle == nullptr || size > ULONG_MAX) return std::nullopt;
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                          &colourspace) != 0) {
    return std::nullopt;
  }
  return QSize(width, height);
}

std::optional<QImage> decodeJpeg(const std::uint8_t* data, std::size_t size, QSize shownIn, JpegQuality quality) {
  const tjhandle handle = decompressor();
  const std::optional<QSize> declared = jpegDeclaredSize(data, size);
  if (!declared) return std::nullopt;
  const int width = declared->width();
  const int height = declared->height();
  const tjscalingfactor factor = reductionFor(width, height, shownIn);
  QImage picture = cachedImage(TJSCALED(width, factor), TJSCALED(height, factor), QImage::Format_RGB32);
  if (picture.isNull()) return std::nullopt;
  const int result = tjDecompress2(handle, data, static_cast<unsigned long>(size), picture.bits(), picture.width(),
                                   static_cast<int>(picture.bytesPerLine()), picture.height(), kPixelFormat,
                                   quality == JpegQuality::fast ? TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE : 0);
  // A warning (corrupt data the decoder got past) still gives a picture, as other decoders do.
  if (result != 0 && tjGetErrorCode(handle) == TJERR_FATAL) return std::nullopt;
  return picture;
}

}  // namespace fmx
