// Fonts for texts that must fit a designed width: the designs were made with a narrower font
// than the one Linux provides, so a text that does not fit is drawn a little smaller.
#pragma once

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>

namespace fmx {

inline QFont fontFitting(QFont font, const QString& text, int width) {
  constexpr int kSmallest = 8;
  int size = QFontInfo(font).pixelSize();
  font.setPixelSize(size);
  while (size > kSmallest && QFontMetrics(font).horizontalAdvance(text) > width) font.setPixelSize(--size);
  return font;
}

}  // namespace fmx
