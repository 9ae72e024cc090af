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
  if (xRadius > 0 && yRadius > 0)
    painter_.drawPath(roundedRect(area, xRadius, yRadius, corners));
  else
    painter_.drawRect(area);
}
