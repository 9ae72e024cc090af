// Bitmaps: pictures decoded by content, shared between bitmaps until drawn on.
#include <QByteArrayView>
#include <cmath>
#include <optional>

#include "fmx/Graphics.h"
#include "fmx/JpegDecoder.h"
#include "fmx/JpegEnd.h"

void TBrush::setColor(TAlphaColor color) {
  if (color == color_) return;
  color_ = color;
  if (OnChanged) OnChanged();
}

TBitmap::TBitmap() : Canvas(new TCanvas(this)), canvas_(Canvas) {}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap* source) {
  image_ = source != nullptr ? source->image_ : QImage();
  changed();
}

void TBitmap::LoadFromStream(TCustomMemoryStream* stream) { load(stream, QSize()); }

void TBitmap::LoadFromStreamForDisplay(TCustomMemoryStream* stream, float width, float height) {
  load(stream, QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))));
}

void TBitmap::load(TCustomMemoryStream* stream, QSize shownIn) {
  const std::int64_t position = stream->Position;
  const std::int64_t available = stream->Size() - position;
  const auto* bytes = static_cast<const std::uint8_t*>(stream->Memory()) + position;
  const auto size = static_cast<std::size_t>(available > 0 ? available : 0);
  const bool jpeg = fmx::startsAsJpeg(bytes, size);
  if (size == 0 || (jpeg && !fmx::jpegReachesEnd(bytes, size))) throw EBitmapLoadingFailed("Bitmap loading failed");
  std::optional<QImage> decoded;
  if (jpeg) decoded = fmx::decodeJpeg(bytes, size, shownIn);
  if (!decoded) {
    // Other formats, and JPEG variants libjpeg-turbo does not convert (CMYK), through Qt.
    decoded.emplace();
    if (!decoded->loadFromData(QByteArrayView(bytes, static_cast<qsizetype>(size))))
      throw EBitmapLoadingFailed("Bitmap loading failed");
    // Bitmaps are 32 bits a pixel, so that the canvas can draw on any of them.
    if (decoded->depth() != 32) decoded->convertTo(QImage::Format_ARGB32_Premultiplied);
  }
  image_ = std::move(*decoded);
  changed();
}

void TBitmap::changed() {
  if (OnChange) OnChange();
}
