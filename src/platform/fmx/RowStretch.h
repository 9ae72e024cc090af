// Stretching a picture to another height by repeating or dropping whole rows.
#pragma once

#include <vector>

namespace fmx {

// Picture rows firstRow .. firstRow + rows - 1 shown on rows top .. top + rows - 1 of the area.
struct RowRun {
  int firstRow;
  int rows;
  int top;
};

// The runs of consecutive picture rows that Qt's nearest-neighbour scaling shows, top to bottom,
// when it stretches a picture of `pictureHeight` rows over `height` rows at the same width.
std::vector<RowRun> rowRuns(int pictureHeight, int height);

}  // namespace fmx
