#include "fmx/RowStretch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fmx {

std::vector<RowRun> rowRuns(int pictureHeight, int height) {
  std::vector<RowRun> runs;
  if (pictureHeight <= 0 || height <= 0) return runs;
  // Qt's source position in 16.16 fixed point: a step per row truncated to a whole unit, the
  // first sample half a step in less one unit, so that a row's centre exactly on an edge takes
  // the row above.
  const auto step = static_cast<std::int64_t>(65536.0 / (static_cast<double>(height) / pictureHeight));
  std::int64_t position = static_cast<std::int64_t>(std::ceil(0.5 * static_cast<double>(step))) - 1;
  for (int y = 0; y < height; ++y, position += step) {
    const int row = static_cast<int>(std::min<std::int64_t>(position >> 16, pictureHeight - 1));
    if (!runs.empty() && runs.back().firstRow + runs.back().rows == row)
      ++runs.back().rows;
    else
      runs.push_back(RowRun{row, 1, y});
  }
  return runs;
}

}  // namespace fmx
