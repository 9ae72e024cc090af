// Stretching a picture as Qt's nearest-neighbour scaled draw does, by plain copies of whole
// pixels and rows: the same pixels in about half of Qt's time, which samples pixel by pixel.
#pragma once

#include <QImage>
#include <QSize>
#include <vector>

namespace fmx {

// For each of `length` places (columns or rows), the place of a picture `pictureLength` long
// that Qt's nearest-neighbour scaling shows there.
std::vector<int> nearestSamples(int pictureLength, int length);

// Picture rows firstRow .. firstRow + rows - 1 shown on rows top .. top + rows - 1 of the area.
struct RowRun {
  int firstRow;
  int rows;
  int top;
};

// The runs of consecutive picture rows that Qt's nearest-neighbour scaling shows, top to bottom,
// when it stretches a picture of `pictureHeight` rows over `height` rows at the same width.
std::vector<RowRun> rowRuns(int pictureHeight, int height);

// An opaque 32-bit `picture` stretched to `size` into `into`, whose memory is reused when it
// already has that size.
void stretchNearest(const QImage& picture, QSize size, QImage& into);

}  // namespace fmx
