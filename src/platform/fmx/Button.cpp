// Push buttons and what all buttons share.
#include <QAbstractButton>
#include <QPushButton>

#include "fmx/StdCtrls.h"

// Adapts a Qt button to the toolkit: the click signal runs clicked(), which here calls click() to
// fire OnClick, and the text is read from and written to the Qt widget, with no copy kept.
TCustomButton::TCustomButton(TComponent* owner, QAbstractButton* button) : TTextControl(owner, button) {
  QObject::connect(button, &QAbstractButton::clicked, [this] { clicked(); });
}

QAbstractButton* TCustomButton::button() const { return static_cast<QAbstractButton*>(widget()); }

String TCustomButton::text() const { return button()->text().toStdString(); }

void TCustomButton::setText(const String& text) { button()->setText(QString::fromStdString(text)); }

void TCustomButton::clicked() { click(); }

TButton::TButton(TComponent* owner) : TCustomButton(owner, new QPushButton) { widget()->resize(80, 22); }
