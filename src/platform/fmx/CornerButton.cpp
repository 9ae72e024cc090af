// Corner buttons: a push button, or with a "background" object in its look, a rounded face in
// that object's colour with the control's text over it.
#include <QAbstractButton>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "fmx/CaptionColour.h"
#include "fmx/Objects.h"
#include "fmx/StdCtrls.h"
#include "fmx/StyleBook.h"

namespace {

// Draws a button in one of two ways, chosen afresh at each paint by whether the control holds a
// "background" style object that is a rectangle. Applying a look creates that object from the
// look's fills, and its change handler asks for a repaint. Text and pressed state come from the Qt
// widget, colour and corner radii from the control.
constexpr const char* kBackground = "background";

class CornerButtonWidget : public QAbstractButton {
 public:
  explicit CornerButtonWidget(const TCornerButton* control) : control_(control) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    auto* face = dynamic_cast<TRectangle*>(control_->FindStyleResource(kBackground));
    if (face == nullptr) {
      QStylePainter painter(this);
      QStyleOptionButton option;
      option.initFrom(this);
      option.text = text();
      if (isDown()) option.state |= QStyle::State_Sunken;
      painter.drawControl(QStyle::CE_PushButton, option);
      return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = QColor::fromRgba(face->Fill->Color);
    if (isDown()) fill = fill.darker(130);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), control_->XRadius, control_->YRadius);
    // The caption colour follows the darkened fill, so it can flip while the button is pressed:
    // grey 150 takes black, but pressed it becomes 115, below the limit of 140, and takes white.
    painter.setPen(fmx::captionColourOver(fill));
    painter.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  const TCornerButton* control_;
};

}  // namespace

TCornerButton::TCornerButton(TComponent* owner) : TCustomButton(owner, new CornerButtonWidget(this)) {
  widget()->resize(80, 22);
}

void TCornerButton::setXRadius(float radius) {
  xRadius_ = radius;
  widget()->update();
}

void TCornerButton::setYRadius(float radius) {
  yRadius_ = radius;
  widget()->update();
}

void TCornerButton::applyLook(const TLook* look) {
  // ApplyStyleLookup has already cleared the old objects, so returning without adding one makes
  // the widget paint as a plain push button.
  if (look == nullptr) return;
  auto fill = look->Fills.find(kBackground);
  if (fill == look->Fills.end()) return;
  auto face = std::make_unique<TRectangle>(fill->second);
  face->Fill->OnChanged = [this] { widget()->update(); };
  addStyleObject(kBackground, std::move(face));
}
