// Bitmaps: pictures decoded by content, shared between bitmaps until drawn on.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cmath>
#include <optional>

#include "fmx/DecodeBound.h"
#include "fmx/Graphics.h"
#include "fmx/JpegDecoder.h"
#include "fmx/JpegEnd.h"

void TBrush::setColor(TAlphaColor color) {
  // Setting the same colour again does not notify OnChanged.
  if (color == color_) return;
  color_ = color;
  if (OnChanged) OnChanged();
}

TBitmap::TBitmap() : Canvas(new TCanvas(this)), canvas_(Canvas) {}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap* source) {
  // QImage shares its pixels until one side is modified, so this copies no picture data. A null
  // source leaves the bitmap empty.
  image_ = source != nullptr ? source->image_ : QImage();
  changed();
}

namespace {

[[noreturn]] void refuse() { throw EBitmapLoadingFailed("Bitmap loading failed"); }

// Other formats, and JPEG variants libjpeg-turbo does not convert (CMYK), through Qt.
QImage decodeWithQt(const std::uint8_t* bytes, std::size_t size, fmx::PictureUse use) {
  // Wraps the caller's bytes without copying them; they must stay valid until the read below is
  // done.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize declared = reader.size();
  // Checked on the declared size, before the read allocates pixels. A format that declares no size
  // goes on to the read.
  if (declared.isValid() && !fmx::withinDecodeBound(declared, use)) refuse();
  QImage decoded;
  if (!reader.read(&decoded)) refuse();
  // Bitmaps are 32 bits a pixel, so that the canvas can draw on any of them.
  if (decoded.depth() != 32) decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
  return decoded;
}

}  // namespace

void TBitmap::LoadFromStream(TCustomMemoryStream* stream) { load(stream, QSize(), fmx::PictureUse::picture); }

namespace {

QSize areaCovering(float width, float height) {
  // Rounds up so that the area is never smaller than asked: 100.2 x 50 gives 101 x 50.
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

}  // namespace

void TBitmap::LoadFromStreamForDisplay(TCustomMemoryStream* stream, float width, float height) {
  load(stream, areaCovering(width, height), fmx::PictureUse::picture);
}

void TBitmap::LoadLiveViewFrame(TCustomMemoryStream* stream, float width, float height) {
  load(stream, areaCovering(width, height), fmx::PictureUse::liveViewFrame);
}

void TBitmap::load(TCustomMemoryStream* stream, QSize shownIn, fmx::PictureUse use) {
  const std::int64_t position = stream->Position;
  const std::int64_t available = stream->Size() - position;
  // Decoding starts at the stream's current position, which is read but not moved.
  const auto* bytes = static_cast<const std::uint8_t*>(stream->Memory()) + position;
  const auto size = static_cast<std::size_t>(available > 0 ? available : 0);
  const bool jpeg = fmx::startsAsJpeg(bytes, size);
  // An empty rest of the stream is refused, and so is a JPEG cut off before its end, rather than
  // shown in part.
  if (size == 0 || (jpeg && !fmx::jpegReachesEnd(bytes, size))) refuse();
  std::optional<QImage> decoded;
  if (jpeg) {
    const std::optional<QSize> declared = fmx::jpegDeclaredSize(bytes, size);
    if (declared && !fmx::withinDecodeBound(*declared, use)) refuse();
    const auto quality = use == fmx::PictureUse::liveViewFrame ? fmx::JpegQuality::fast : fmx::JpegQuality::accurate;
    decoded = fmx::decodeJpeg(bytes, size, shownIn, quality);
  }
  // Without a result from the JPEG decoder, Qt tries the same bytes. A refusal throws before the
  // assignment, so the previous picture stays and OnChange is not called.
  image_ = decoded ? std::move(*decoded) : decodeWithQt(bytes, size, use);
  changed();
}

void TBitmap::changed() {
  if (OnChange) OnChange();
}
