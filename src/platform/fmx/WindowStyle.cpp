#include "fmx/WindowStyle.h"

#include <QProxyStyle>
#include <QStyleFactory>

namespace fmx {

namespace {

class WindowStyle final : public QProxyStyle {
 public:
  WindowStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // A menu-like popup ignores the combo box's row limit.
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

QStyle* newWindowStyle() { return new WindowStyle; }

}  // namespace fmx
