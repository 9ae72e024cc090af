// The image control: paints its bitmap fitted or stretched over its area.
#include <QPainter>
#include <QWidget>

#include "Objects.h"

namespace {

class ImageWidget : public QWidget {
 public:
  explicit ImageWidget(const TImage* control) : control_(control) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const QImage& image = control_->Bitmap->image();
    if (image.isNull()) return;
    QPainter painter(this);
    painter.drawImage(target(image.size()), image);
  }

 private:
  QRect target(const QSize& imageSize) const {
    if (control_->WrapMode.get() == TImageWrapMode::Stretch) return rect();
    const QSize fitted = imageSize.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  }

  const TImage* control_;
};

}  // namespace

TImage::TImage(TComponent* owner) : TControl(owner, new ImageWidget(this)), Bitmap(new TBitmap), bitmap_(Bitmap) {
  Bitmap->OnChange = [this] { widget()->update(); };
}

void TImage::setWrapMode(TImageWrapMode mode) {
  wrapMode_ = mode;
  widget()->update();
}
