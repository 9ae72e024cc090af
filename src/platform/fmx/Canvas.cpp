// The bitmap canvas: stroked rectangles drawn between BeginScene and EndScene.
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "fmx/Graphics.h"
#include "fmx/NearestStretch.h"

namespace {

QColor toQColor(TAlphaColor color) { return QColor::fromRgba(color); }

// A rectangle whose listed corners are rounded with the given radii.
QPainterPath roundedRect(const QRectF& rect, qreal xRadius, qreal yRadius, const TCorners& corners) {
  const auto rx = [&](TCorner corner) { return corners.Contains(corner) ? xRadius : 0.0; };
  const auto ry = [&](TCorner corner) { return corners.Contains(corner) ? yRadius : 0.0; };
  QPainterPath path;
  path.moveTo(rect.left() + rx(TCorner::TopLeft), rect.top());
  path.lineTo(rect.right() - rx(TCorner::TopRight), rect.top());
  path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + ry(TCorner::TopRight)));
  path.lineTo(rect.right(), rect.bottom() - ry(TCorner::BottomRight));
  path.quadTo(rect.bottomRight(), QPointF(rect.right() - rx(TCorner::BottomRight), rect.bottom()));
  path.lineTo(rect.left() + rx(TCorner::BottomLeft), rect.bottom());
  path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - ry(TCorner::BottomLeft)));
  path.lineTo(rect.left(), rect.top() + ry(TCorner::TopLeft));
  path.quadTo(rect.topLeft(), QPointF(rect.left() + rx(TCorner::TopLeft), rect.top()));
  path.closeSubpath();
  return path;
}

// Qt hands a fill of more than about 96 spans to its thread pool, and for a thin stroke waking
// those threads costs many times the drawing itself (live view draws one per frame). So strokes
// are drawn in bands of rows, each too few spans for that.
constexpr int kBandRows = 12;

// The place (column or row) of a shown picture that a thin line at `coordinate` of the picture
// falls on: the place the coordinate lies in, a coordinate on a boundary taking the place after
// it. The allowance keeps boundaries computed in floating point (k x 1.5) on their place. A line
// beyond the shown area is only known to be outside it (-1 or shownLength).
int shownPlace(qreal coordinate, int pictureLength, int shownLength) {
  const qreal place = std::floor(coordinate * shownLength / pictureLength + 1e-3);
  if (!(place >= 0)) return -1;
  return place >= shownLength ? shownLength : static_cast<int>(place);
}

}  // namespace

TCanvas::TCanvas(TBitmap* bitmap) : Stroke(&stroke_), bitmap_(bitmap) {}

bool TCanvas::BeginScene() {
  if (painter_.isActive()) return true;
  if (bitmap_->image_.isNull()) return false;
  if (!painter_.begin(&bitmap_->image_)) return false;
  painter_.setRenderHint(QPainter::Antialiasing);
  return true;
}

void TCanvas::EndScene() {
  if (!painter_.isActive()) return;
  painter_.end();
  bitmap_->changed();
}

void TCanvas::DrawRect(const TRectF& rect, float xRadius, float yRadius, const TCorners& corners, float opacity,
                       TCornerType) {
  if (!painter_.isActive() || stroke_.Kind == TBrushKind::None) return;
  QPen pen(toQColor(stroke_.Color));
  pen.setWidthF(stroke_.Thickness);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  painter_.setOpacity(opacity);
  const QRectF area(QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom));
  const bool squareCorners = xRadius <= 0 || yRadius <= 0;
  if (squareCorners && stroke_.Thickness <= 1 && bitmap_->shownSize_) {
    const QSize shown = bitmap_->shownSize_(bitmap_->image_.size());
    if (!shown.isEmpty()) {
      drawShownOutline(area, shown);
      return;
    }
  }
  const QPainterPath rounded = squareCorners ? QPainterPath() : roundedRect(area, xRadius, yRadius, corners);
  // The clip of each band changes no pixel.
  const qreal reach = stroke_.Thickness / 2 + 1;
  const QRect touched = area.normalized().adjusted(-reach, -reach, reach, reach).toAlignedRect() &
                        QRect(QPoint(0, 0), bitmap_->image_.size());
  for (int top = touched.top(); top <= touched.bottom(); top += kBandRows) {
    painter_.setClipRect(QRect(touched.left(), top, touched.width(), kBandRows));
    if (rounded.isEmpty())
      painter_.drawRect(area);
    else
      painter_.drawPath(rounded);
  }
  painter_.setClipping(false);
}

// The image control shows its bitmap stretched with nearest samples, which leaves out picture
// rows and columns wherever it shrinks the picture: a one-pixel line on one of those would not
// show. So a thin outline on a shown bitmap is drawn on exactly the picture pixels the control
// shows along the outline, one shown pixel wide, in whole pixels of the stroke's colour.
void TCanvas::drawShownOutline(const QRectF& area, QSize shown) {
  const QSize picture = bitmap_->image_.size();
  const std::vector<int> columns = fmx::nearestSamples(picture.width(), shown.width());
  const std::vector<int> rows = fmx::nearestSamples(picture.height(), shown.height());
  int left = shownPlace(area.left(), picture.width(), shown.width());
  int right = shownPlace(area.right(), picture.width(), shown.width());
  int top = shownPlace(area.top(), picture.height(), shown.height());
  int bottom = shownPlace(area.bottom(), picture.height(), shown.height());
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int firstColumn = std::max(left, 0);
  const int lastColumn = std::min(right, shown.width() - 1);
  const int firstRow = std::max(top, 0);
  const int lastRow = std::min(bottom, shown.height() - 1);
  if (firstColumn > lastColumn || firstRow > lastRow) return;  // wholly outside what is shown

  const QColor colour = toQColor(stroke_.Color);
  // Each picture pixel is filled once: where sides meet, a second fill would darken the corner.
  const auto fill = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; y += kBandRows)
      painter_.fillRect(QRect(QPoint(x0, y), QPoint(x1, std::min(y + kBandRows - 1, y1))), colour);
  };
  const bool topShown = top >= 0 && top < shown.height();
  const bool bottomShown = bottom != top && bottom >= 0 && bottom < shown.height();
  if (topShown) fill(columns[firstColumn], rows[top], columns[lastColumn], rows[top]);
  if (bottomShown) fill(columns[firstColumn], rows[bottom], columns[lastColumn], rows[bottom]);
  const int sideTop = topShown ? rows[top] + 1 : rows[firstRow];
  const int sideBottom = bottomShown ? rows[bottom] - 1 : rows[lastRow];
  if (sideTop > sideBottom) return;
  if (left >= 0 && left < shown.width()) fill(columns[left], sideTop, columns[left], sideBottom);
  if (right != left && right >= 0 && right < shown.width()) fill(columns[right], sideTop, columns[right], sideBottom);
}
