// Default value lists and settings of the simulated camera.
#include "sim/maid/Settings.h"

#include <cstring>

#include "maid/Maid.h"

namespace maid_sim {

// Copies each text with its terminator, hence the + 1: {"A", "BC"} packs to five bytes, A, NUL, B,
// C, NUL. The index is stored unchecked; currentText() copes with one that is out of range.
TextList TextList::of(std::initializer_list<const char*> texts, std::uint32_t current) {
  TextList list;
  for (const char* text : texts) list.packed.insert(list.packed.end(), text, text + std::strlen(text) + 1);
  list.current = current;
  return list;
}

std::vector<std::string> TextList::texts() const {
  std::vector<std::string> result;
  std::size_t offset = 0;
  while (offset < packed.size()) {
    // The search is bounded by the bytes left, so a last text without a terminator ends at the end
    // of the buffer instead of reading past it.
    const std::size_t length = strnlen(packed.data() + offset, packed.size() - offset);
    result.emplace_back(packed.data() + offset, length);
    offset += length + 1;
  }
  return result;
}

std::string TextList::currentText() const {
  const auto all = texts();
  // An index at or past the end gives an empty text, which also covers an empty list.
  return current < all.size() ? all[current] : std::string();
}

Settings Settings::forTests() {
  Settings settings;
  settings.textLists[capIsoSensitivity] =
      TextList::of({"Lo 1", "100", "125", "160", "200", "250", "320", "400", "500", "640", "800", "1000", "1250",
                    "1600", "2000", "2500", "3200", "4000", "5000", "6400", "Hi 1"},
                   1);
  // Index 2 selects "JPEG Fine"; the index counts from zero, so reordering the texts changes the
  // default.
  settings.textLists[capCompression] = TextList::of({"JPEG Basic", "JPEG Normal", "JPEG Fine", "RAW",
                                                     "RAW + JPEG Basic", "RAW + JPEG Normal", "RAW + JPEG Fine"},
                                                    2);
  settings.textLists[capImageSize] = TextList::of({"6000x4000", "4496x3000", "2992x2000"}, 0);
  settings.textLists[capWhiteBalance] =
      TextList::of({"Auto", "Incandescent", "Fluorescent", "Direct sunlight", "Flash", "Cloudy", "Shade",
                    "Choose color temp.", "Preset manual"},
                   0);
  settings.afModes = {0, 2, 3};
  // Tests rarely need 24 megapixels.
  settings.pictureWidth = 600;
  // takePicture() lets these two replace the chosen image size only when both are above zero.
  settings.pictureHeight = 400;
  // Small pieces: every delivery spans several polls.
  settings.pieceSize = 16 * 1024;
  return settings;
}

}  // namespace maid_sim
