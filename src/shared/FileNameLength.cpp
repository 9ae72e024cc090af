/*
 * Moves a cut back to a UTF-8 character's first byte.
 */
#include "shared/FileNameLength.h"

std::size_t fileNameCut(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // For "aé" and limit 2, the cut becomes 1.
  std::size_t characterStart = limit;
  while (characterStart > 0 && (static_cast<unsigned char>(text[characterStart]) & 0xC0) == 0x80) --characterStart;
  return characterStart > 0 ? characterStart : limit;
}
