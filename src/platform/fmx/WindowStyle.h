// The look of every widget: Qt's Fusion, with drop-down lists that keep to their row count.
#pragma once

class QStyle;

namespace fmx {

// A new style for QApplication::setStyle, which takes it over. Fusion opens a combo box as a
// menu of every entry; here the list drops down with at most its DropDownCount rows and
// scrolls, as the toolkit's lists do.
QStyle* newWindowStyle();

}  // namespace fmx
