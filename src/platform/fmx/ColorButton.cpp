// Colour buttons: a button face, its inner area in the button's colour, the look's caption.
#include <QAbstractButton>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "fmx/CaptionColour.h"
#include "fmx/Colors.h"
#include "fmx/StyleBook.h"
#include "fmx/TextFit.h"

namespace {

// Paints a button whose bevel comes from the Qt style and whose inner area is filled with the
// control's colour. The widget keeps no colour or caption itself: each paint reads both from the
// control, so setting the colour only stores it and asks for a repaint. The caption comes from the
// look and is empty without one.
constexpr int kInnerMargin = 4;

class ColorButtonWidget : public QAbstractButton {
 public:
  explicit ColorButtonWidget(const TColorButton* control) : control_(control) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QColor colour = QColor::fromRgba(control_->Color);
    const QRect inner = rect().adjusted(kInnerMargin, kInnerMargin, -kInnerMargin, -kInnerMargin);
    painter.fillRect(inner, colour);
    const QString caption = QString::fromStdString(control_->Caption());
    // A button 80 pixels wide has an inner width of 72, so the width passed for the caption is 70.
    painter.setFont(fmx::fontFitting(font(), caption, inner.width() - 2));
    painter.setPen(fmx::captionColourOver(colour));
    painter.drawText(inner, Qt::AlignCenter, caption);
  }

 private:
  const TColorButton* control_;
};

}  // namespace

TColorButton::TColorButton(TComponent* owner) : TControl(owner, new ColorButtonWidget(this)) {
  widget()->resize(80, 22);
  QObject::connect(static_cast<QAbstractButton*>(widget()), &QAbstractButton::clicked, [this] { click(); });
}

void TColorButton::setColor(TAlphaColor color) {
  color_ = color;
  widget()->update();
}

// No repaint is requested here because ApplyStyleLookup updates the widget right after this call.
void TColorButton::applyLook(const TLook* look) { caption_ = look != nullptr ? look->Caption : String(); }
