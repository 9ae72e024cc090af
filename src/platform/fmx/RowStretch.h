// Stretching a picture to another height by repeating or dropping whole rows.
#pragma once

#include <QImage>

namespace fmx {

// A 32-bit `picture` made `height` rows high with the rows Qt's nearest-neighbour scaling
// picks, in `into` (reused when it already has that size and format); false when memory for it
// runs out. Qt's scaled draw samples pixel by pixel; copying whole rows and then drawing
// unscaled shows the same pixels in a third of the time, which matters for a live view frame as
// wide as its control.
bool stretchRows(const QImage& picture, int height, QImage& into);

}  // namespace fmx
