// Pictures for tests: encoded in memory and loaded through the toolkit.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include "fmx/Fmx.h"

// The picture encoded in `format` ("JPG", "PNG"); progressive JPEG on request.
inline QByteArray encodePicture(const QImage& picture, const char* format, bool progressive = false) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(95);
  writer.setProgressiveScanWrite(progressive);
  writer.write(picture);
  return bytes;
}

// Left half red, right half blue.
inline QImage twoColourPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
  return picture;
}

inline void loadBitmap(TBitmap* bitmap, const QByteArray& bytes) {
  TMemoryStream stream;
  stream.Write(bytes.constData(), static_cast<std::int32_t>(bytes.size()));
  stream.Position = 0;
  bitmap->LoadFromStream(&stream);
}
