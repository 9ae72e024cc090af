// Radio buttons: the click is reported before the button becomes checked.
#include <QPointer>
#include <QRadioButton>

#include "fmx/StdCtrls.h"

namespace {

// Qt checks a radio button before it reports the click; this one leaves checking to its control.
class RadioButtonWidget : public QRadioButton {
 protected:
  void nextCheckState() override {}
};

}  // namespace

TRadioButton::TRadioButton(TComponent* owner) : TCustomButton(owner, new RadioButtonWidget) { widget()->resize(120, 19); }

bool TRadioButton::isChecked() const { return button()->isChecked(); }

void TRadioButton::setChecked(bool checked) { button()->setChecked(checked); }

void TRadioButton::clicked() {
  const QPointer<QAbstractButton> guard(button());
  click();
  if (guard) guard->setChecked(true);
}
