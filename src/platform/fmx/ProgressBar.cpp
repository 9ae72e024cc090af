// Progress bars: horizontal, without a text, the value held within the range.
#include <QColor>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "fmx/Objects.h"
#include "fmx/StdCtrls.h"
#include "fmx/StyleBook.h"

namespace {
// Drives a Qt progress bar through the control's float properties and colours it from a look. Qt's
// bar itself holds range and value, so the accessors convert to and from its whole numbers. A
// look's indicator becomes a style object whose brush calls back here to rebuild the style sheet.
constexpr const char* kIndicator = "hindicator";
}

TProgressBar::TProgressBar(TComponent* owner) : TControl(owner, new QProgressBar) {
  bar()->setOrientation(Qt::Horizontal);
  bar()->setTextVisible(false);
  bar()->setRange(0, 100);
  bar()->setValue(0);
  widget()->resize(100, 20);
}

QProgressBar* TProgressBar::bar() const { return static_cast<QProgressBar*>(widget()); }

float TProgressBar::minimum() const { return static_cast<float>(bar()->minimum()); }
void TProgressBar::setMinimum(float minimum) { bar()->setMinimum(static_cast<int>(std::lround(minimum))); }
float TProgressBar::maximum() const { return static_cast<float>(bar()->maximum()); }
void TProgressBar::setMaximum(float maximum) { bar()->setMaximum(static_cast<int>(std::lround(maximum))); }
float TProgressBar::value() const { return static_cast<float>(bar()->value()); }

void TProgressBar::setValue(float value) {
  // Qt ignores a value outside the range; the toolkit's bar shows the nearest end instead.
  const int rounded = static_cast<int>(std::lround(value));
  // Clamps against the range of this moment: with 0 to 100, a value of 150 is stored as 100, and
  // raising the maximum later does not bring 150 back.
  bar()->setValue(std::clamp(rounded, bar()->minimum(), bar()->maximum()));
}

void TProgressBar::applyLook(const TLook* look) {
  // Cleared first, so a look without an indicator leaves no colour from the previous one.
  bar()->setStyleSheet(QString());
  if (look == nullptr) return;
  auto fill = look->Fills.find(kIndicator);
  if (fill == look->Fills.end()) return;
  auto indicator = std::make_unique<TRectangle>(fill->second);
  // The brush lives inside the heap object, so its address survives the move below.
  indicator->Fill->OnChanged = [this, brush = indicator->Fill] { showIndicatorFill(brush->Color); };
  showIndicatorFill(fill->second);
  addStyleObject(kIndicator, std::move(indicator));
}

void TProgressBar::showIndicatorFill(TAlphaColor fill) {
  const QColor color = QColor::fromRgba(fill);
  bar()->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #a0a0a0; background: #ffffff; }"
                                      "QProgressBar::chunk { background-color: rgba(%1, %2, %3, %4); }")
                           .arg(color.red())
                           .arg(color.green())
                           .arg(color.blue())
                           .arg(color.alpha()));
}
