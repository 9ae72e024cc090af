// The libgphoto2 Canon library's reading of the focus-point text libgphoto2 writes from a body's
// FocusInfoEx (numbers and lists the body chose). Input: the text itself. Checks that the record
// holds no more points than it has room for and that only listed points are selected.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "FocusInfoText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  EdsFocusInfo info;
  if (!realeds::parseFocusInfo(text, info)) return 0;
  if (info.pointCount > std::size(info.points)) std::abort();
  for (std::size_t i = info.pointCount; i < std::size(info.points); ++i)
    if (info.points[i].selected != 0 || info.points[i].valid != 0) std::abort();
  return 0;
}
