// The image control: paints its bitmap fitted or stretched over its area.
#include <QPainter>
#include <QWidget>

#include "fmx/Objects.h"
#include "fmx/RowStretch.h"

namespace {

class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(const TImage* control) : control_(control) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const QImage& image = control_->Bitmap->image();
    if (image.isNull()) return;
    QPainter painter(this);
    const QRect area = target(image.size());
    // A picture as wide as its area (a live view frame in its control) is stretched a row at a
    // time and drawn unscaled, which Qt does much faster than its scaled draw.
    const bool rowsOnly = area.width() == image.width() && area.height() != image.height() &&
                          painter.deviceTransform().type() <= QTransform::TxTranslate;
    if (rowsOnly && fmx::stretchRows(image, area.height(), stretched_))
      painter.drawImage(area.topLeft(), stretched_);
    else
      painter.drawImage(area, image);
  }

 private:
  QRect target(const QSize& imageSize) const {
    if (control_->WrapMode.get() == TImageWrapMode::Stretch) return rect();
    const QSize fitted = imageSize.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  }

  const TImage* control_;
  QImage stretched_;  // kept from paint to paint, so that its memory is reused
};

}  // namespace

TImage::TImage(TComponent* owner) : TControl(owner, new ImageWidget(this)), Bitmap(new TBitmap), bitmap_(Bitmap) {
  Bitmap->OnChange = [this] { changed(); };
}

void TImage::setWrapMode(TImageWrapMode mode) {
  wrapMode_ = mode;
  changed();
}

void TImage::changed() {
  // An opaque picture stretched over the whole area hides what is behind it: Qt then need not
  // paint the parent's background first, which matters at live view frame rates.
  const QImage& image = Bitmap->image();
  widget()->setAttribute(Qt::WA_OpaquePaintEvent,
                         wrapMode_ == TImageWrapMode::Stretch && !image.isNull() && !image.hasAlphaChannel());
  widget()->update();
}
