// The window's decoding of a delivered picture or a live view frame, as the toolkit layer does
// it: the end-of-image check, then the bitmap loading at full size, reduced for the display
// area, or as a live view frame.
//
// Input: one byte choosing the loading (0: full size, 1: for the display area, 2: live view
// frame), then the picture's bytes.
#include <climits>

#include "fmx/DecodeBound.h"
#include "fmx/Fmx.h"
#include "fmx/JpegDecoder.h"
#include "fmx/JpegEnd.h"
#include "fuzz/common/WorkDirectory.h"

namespace {

enum class Loading : std::uint8_t { picture, forDisplay, liveViewFrame };

// The area both the picture display and the live view show their pictures in.
constexpr float kShownWidth = 640;
constexpr float kShownHeight = 360;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > INT_MAX) return 0;
  const auto loading = static_cast<Loading>(data[0] % 3);
  const std::uint8_t* bytes = data + 1;
  const std::size_t length = size - 1;
  const fmx::PictureUse use = loading == Loading::liveViewFrame ? fmx::PictureUse::liveViewFrame
                                                                : fmx::PictureUse::picture;
  const bool jpeg = fmx::startsAsJpeg(bytes, length);
  const bool complete = jpeg && fmx::jpegReachesEnd(bytes, length);
  const std::optional<QSize> declared = jpeg ? fmx::jpegDeclaredSize(bytes, length) : std::nullopt;

  TMemoryStream stream;
  stream.Write(bytes, static_cast<std::int32_t>(length));
  stream.Position = 0;
  TBitmap bitmap;
  try {
    switch (loading) {
      case Loading::picture: bitmap.LoadFromStream(&stream); break;
      case Loading::forDisplay: bitmap.LoadFromStreamForDisplay(&stream, kShownWidth, kShownHeight); break;
      case Loading::liveViewFrame: bitmap.LoadLiveViewFrame(&stream, kShownWidth, kShownHeight); break;
    }
  } catch (const EBitmapLoadingFailed&) {
    fuzz::expect(bitmap.IsEmpty(), "a refused picture left pixels behind");
    return 0;
  }
  const QSize loaded(bitmap.Width(), bitmap.Height());
  fuzz::expect(!bitmap.IsEmpty() && bitmap.image().depth() == 32, "a loaded picture without 32-bit pixels");
  fuzz::expect(fmx::withinDecodeBound(loaded, use), "a picture over the size bound was decoded");
  if (jpeg) fuzz::expect(complete, "a JPEG without its end marker was decoded");
  if (declared) {
    fuzz::expect(fmx::withinDecodeBound(*declared, use), "a header over the size bound was decoded");
    fuzz::expect(loaded.width() <= declared->width() && loaded.height() <= declared->height(),
                 "a picture decoded larger than its header says");
  }
  return 0;
}
