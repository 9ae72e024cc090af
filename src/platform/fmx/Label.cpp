// Labels: a line of text, left-aligned and vertically centred in the label's area.
#include <QFontInfo>
#include <QLabel>

#include "StdCtrls.h"

TLabel::TLabel(TComponent* owner) : TTextControl(owner, new QLabel) {
  label()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  widget()->resize(120, 17);
}

QLabel* TLabel::label() const { return static_cast<QLabel*>(widget()); }

String TLabel::text() const { return label()->text().toStdString(); }

void TLabel::setText(const String& text) { label()->setText(QString::fromStdString(text)); }

float TLabel::fontSize() const { return static_cast<float>(QFontInfo(label()->font()).pixelSize()); }

void TLabel::setFontSize(float size) {
  QFont font = label()->font();
  font.setPixelSize(static_cast<int>(size));
  label()->setFont(font);
}
