// The image control: paints its bitmap fitted or stretched over its area.
#include <QPainter>
#include <QWidget>

#include "fmx/NearestStretch.h"
#include "fmx/Objects.h"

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
    // Qt's scaled draw samples pixel by pixel. An opaque picture is stretched instead by copies of
    // whole pixels into a picture of the area's size, which is drawn unscaled; one as wide as its
    // area (a Nikon live view frame in its control) is drawn straight as runs of whole rows. The
    // same pixels, in about half the time.
    const bool painterScales = painter.deviceTransform().type() > QTransform::TxTranslate;
    if (painterScales || area.size() == image.size() || image.format() != QImage::Format_RGB32) {
      painter.drawImage(area, image);
      return;
    }
    if (area.width() == image.width()) {
      for (const fmx::RowRun& run : fmx::rowRuns(image.height(), area.height()))
        painter.drawImage(QPoint(area.left(), area.top() + run.top), image,
                          QRect(0, run.firstRow, image.width(), run.rows));
      return;
    }
    fmx::stretchNearest(image, area.size(), stretched_);
    painter.drawImage(area.topLeft(), stretched_);
  }

 private:
  QRect target(const QSize& imageSize) const {
    if (control_->WrapMode.get() == TImageWrapMode::Stretch) return rect();
    const QSize fitted = imageSize.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  }

  const TImage* control_;
  QImage stretched_;  // the last stretched picture; its memory serves the next frame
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
