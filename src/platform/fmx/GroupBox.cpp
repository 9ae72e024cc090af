// Group boxes: a titled frame whose child controls are placed relative to its top-left corner.
#include <QGroupBox>

#include "fmx/StdCtrls.h"

TGroupBox::TGroupBox(TComponent* owner) : TTextControl(owner, new QGroupBox) { widget()->resize(120, 100); }

QGroupBox* TGroupBox::box() const { return static_cast<QGroupBox*>(widget()); }

String TGroupBox::text() const { return box()->title().toStdString(); }

void TGroupBox::setText(const String& text) { box()->setTitle(QString::fromStdString(text)); }
