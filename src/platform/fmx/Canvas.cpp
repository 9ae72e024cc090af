// The bitmap canvas: stroked rectangles drawn between BeginScene and EndScene.
#include <QPainterPath>
#include <QPen>

#include "fmx/Graphics.h"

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
  const QPainterPath rounded =
      xRadius > 0 && yRadius > 0 ? roundedRect(area, xRadius, yRadius, corners) : QPainterPath();
  // Qt hands a fill of more than about 96 spans to its thread pool, and for a thin stroke waking
  // those threads costs many times the drawing itself (live view draws one per frame). So the
  // stroke is drawn in bands of rows, each too few spans for that; the clip changes no pixel.
  constexpr int kBandRows = 12;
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
