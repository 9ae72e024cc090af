// The image control: paints its bitmap fitted or stretched over its area.
#include <QPainter>
#include <QWidget>

#include "fmx/NearestStretch.h"
#include "fmx/Objects.h"

namespace {

// Where the control shows a picture in its area of `area` size.
QRect shownArea(QSize area, QSize picture, TImageWrapMode mode) {
  if (mode == TImageWrapMode::Stretch) return QRect(QPoint(0, 0), area);
  const QSize fitted = picture.scaled(area, Qt::KeepAspectRatio);
  return QRect(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2), fitted);
}

class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(const TImage* control) : control_(control) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const QImage& image = control_->Bitmap->image();
    if (image.isNull()) return;
    QPainter painter(this);
    const QRect area = shownArea(size(), image.size(), control_->WrapMode.get());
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
  const TImage* control_;
  QImage stretched_;  // the last stretched picture; its memory serves the next frame
};

}  // namespace

TImage::TImage(TComponent* owner) : TControl(owner, new ImageWidget(this)), Bitmap(new TBitmap), bitmap_(Bitmap) {
  Bitmap->OnChange = [this] { changed(); };
  Bitmap->shownSize_ = [this](QSize picture) { return shownArea(widget()->size(), picture, wrapMode_).size(); };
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
