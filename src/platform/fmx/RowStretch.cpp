#include "fmx/RowStretch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fmx {

bool stretchRows(const QImage& picture, int height, QImage& into) {
  if (into.size() != QSize(picture.width(), height) || into.format() != picture.format()) {
    into = QImage(picture.width(), height, picture.format());
    if (into.isNull()) return false;
  }
  // Qt's source position in 16.16 fixed point: a step per row truncated to a whole unit, first
  // sample half a step in, less one unit, so that a row's centre exactly on an edge takes the
  // row above.
  const auto step = static_cast<std::int64_t>(65536.0 / (static_cast<double>(height) / picture.height()));
  std::int64_t position = static_cast<std::int64_t>(std::ceil(0.5 * static_cast<double>(step))) - 1;
  const auto rowBytes = static_cast<std::size_t>(std::min(picture.bytesPerLine(), into.bytesPerLine()));
  const int lastRow = picture.height() - 1;
  for (int y = 0; y < height; ++y, position += step) {
    const int row = std::min(static_cast<int>(position >> 16), lastRow);
    std::memcpy(into.scanLine(y), picture.constScanLine(row), rowBytes);
  }
  return true;
}

}  // namespace fmx
