// Labels: a line of text, left-aligned and vertically centred in the label's area.
#include <QFontInfo>
#include <QLabel>
#include <QPainter>

#include "fmx/StdCtrls.h"
#include "fmx/TextFit.h"

namespace {

// Draws the text itself rather than through QLabel, so the font is fitted to the current width at
// each paint.
class LabelWidget : public QLabel {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = contentsRect();
    // Set on the painter only: the label's own font, which fontSize() reads, stays as it was.
    painter.setFont(fmx::fontFitting(font(), text(), area.width()));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, static_cast<int>(alignment()), text());
  }
};

}  // namespace

TLabel::TLabel(TComponent* owner) : TTextControl(owner, new LabelWidget) {
  label()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  widget()->resize(120, 17);
}

QLabel* TLabel::label() const { return static_cast<QLabel*>(widget()); }

String TLabel::text() const { return label()->text().toStdString(); }

void TLabel::setText(const String& text) { label()->setText(QString::fromStdString(text)); }

// QFontInfo gives pixels even for a font sized in points, where QFont::pixelSize() returns -1.
float TLabel::fontSize() const { return static_cast<float>(QFontInfo(label()->font()).pixelSize()); }

void TLabel::setFontSize(float size) {
  QFont font = label()->font();
  // The fraction is dropped: 12.8 becomes 12. Below 1 gives 0, which Qt ignores, keeping the
  // former size.
  font.setPixelSize(static_cast<int>(size));
  label()->setFont(font);
}
