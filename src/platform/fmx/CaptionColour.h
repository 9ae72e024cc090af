// The colour of a caption drawn over a filled face: white on dark faces, black on light ones.
#pragma once

#include <QColor>

namespace fmx {

inline QColor captionColourOver(const QColor& face) {
  const int luminance = (299 * face.red() + 587 * face.green() + 114 * face.blue()) / 1000;
  return luminance < 140 ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace fmx
