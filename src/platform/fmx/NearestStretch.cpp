#include "fmx/NearestStretch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fmx {

std::vector<int> nearestSamples(int pictureLength, int length) {
  std::vector<int> samples;
  if (pictureLength <= 0 || length <= 0) return samples;
  samples.reserve(static_cast<std::size_t>(length));
  // Qt's source position in 16.16 fixed point: a step per place truncated to a whole unit, the
  // first sample half a step in less one unit, so that a centre exactly on an edge takes the
  // place before it.
  const auto step = static_cast<std::int64_t>(65536.0 / (static_cast<double>(length) / pictureLength));
  std::int64_t position = static_cast<std::int64_t>(std::ceil(0.5 * static_cast<double>(step))) - 1;
  for (int i = 0; i < length; ++i, position += step)
    samples.push_back(static_cast<int>(std::min<std::int64_t>(position >> 16, pictureLength - 1)));
  return samples;
}

std::vector<RowRun> rowRuns(int pictureHeight, int height) {
  std::vector<RowRun> runs;
  const std::vector<int> rows = nearestSamples(pictureHeight, height);
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    if (!runs.empty() && runs.back().firstRow + runs.back().rows == rows[y])
      ++runs.back().rows;
    else
      runs.push_back(RowRun{rows[y], 1, y});
  }
  return runs;
}

namespace {

// Four pixels a turn, through pointers the compiler may take as unaliased: about twice as fast
// as one pixel a turn.
void pickColumns(const std::uint32_t* __restrict source, const int* __restrict columns, int width,
                 std::uint32_t* __restrict target) {
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    target[x] = source[columns[x]];
    target[x + 1] = source[columns[x + 1]];
    target[x + 2] = source[columns[x + 2]];
    target[x + 3] = source[columns[x + 3]];
  }
  for (; x < width; ++x) target[x] = source[columns[x]];
}

}  // namespace

void stretchNearest(const QImage& picture, QSize size, QImage& into) {
  if (into.size() != size || into.format() != picture.format()) into = QImage(size, picture.format());
  const std::vector<int> columns = nearestSamples(picture.width(), size.width());
  const std::vector<int> rows = nearestSamples(picture.height(), size.height());
  const auto rowBytes = static_cast<std::size_t>(size.width()) * sizeof(std::uint32_t);
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    auto* target = reinterpret_cast<std::uint32_t*>(into.scanLine(y));
    // A picture row shown twice (a picture stretched taller) is copied whole.
    if (y > 0 && rows[y] == rows[y - 1]) {
      std::memcpy(target, into.constScanLine(y - 1), rowBytes);
      continue;
    }
    pickColumns(reinterpret_cast<const std::uint32_t*>(picture.constScanLine(rows[y])), columns.data(), size.width(),
                target);
  }
}

}  // namespace fmx
