/*
 * Walks the text with sscanf at a moving offset: the size first, then the point rectangles, then
 * the selected indexes, which mark points already stored. A malformed entry ends its list without
 * failing the whole. A false result can leave the record partly filled.
 */
#include "FocusInfoText.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

namespace realeds {

bool parseFocusInfo(const std::string& text, EdsFocusInfo& info) {
  info = {};
  unsigned width = 0;
  unsigned height = 0;
  const std::size_t sizeAt = text.find("size=");
  if (sizeAt == std::string::npos || std::sscanf(text.c_str() + sizeAt, "size=%ux%u", &width, &height) != 2) return false;
  info.imageArea = {0, 0, static_cast<EdsInt32>(width), static_cast<EdsInt32>(height)};
  const std::size_t pointsAt = text.find("points={");
  const std::size_t selectAt = text.find("select={");
  if (pointsAt == std::string::npos || selectAt == std::string::npos) return false;
  std::size_t at = pointsAt + 8;
  std::uint32_t count = 0;
  while (count < std::size(info.points) && at < selectAt && text[at] == '{') {
    int x = 0, y = 0, w = 0, h = 0, used = 0;
    // %n is not counted in sscanf's result, hence 4 for five outputs.
    if (std::sscanf(text.c_str() + at, "{%d,%d,%d,%d}%n", &x, &y, &w, &h, &used) != 4) break;
    EdsFocusPoint& point = info.points[count++];
    point.valid = 1;
    // Wide arithmetic: the text's numbers are outside input.
    const std::int64_t left = std::int64_t{width} / 2 + x - w / 2;
    const std::int64_t top = std::int64_t{height} / 2 + y - h / 2;
    // In a 6000x4000 system {100,-50,200,100} gets left 3000+100-100 = 3000 and top 2000-50-50 =
    // 1900.
    point.rect = {static_cast<EdsInt32>(left), static_cast<EdsInt32>(top), w, h};
    at += static_cast<std::size_t>(used);
    if (at < selectAt && text[at] == ',') ++at;
  }
  info.pointCount = count;
  at = selectAt + 8;
  while (at < text.size() && text[at] != '}') {
    unsigned index = 0;
    int used = 0;
    if (std::sscanf(text.c_str() + at, "%u%n", &index, &used) != 1) break;
    // Skips indexes of points that were not stored, which would fall outside the filled part.
    if (index < count) {
      info.points[index].selected = 1;
      info.points[index].focusState = 1;
    }
    at += static_cast<std::size_t>(used);
    if (at < text.size() && text[at] == ',') ++at;
  }
  return true;
}

}  // namespace realeds
