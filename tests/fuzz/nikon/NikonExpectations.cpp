/*
 * Checks tables, saved names, files and the delivered picture after back-end calls, aborting
 * through expect() on the first broken rule. expectSavedFiles() lists the work folder, so it must
 * run before WorkDirectory::leave() empties it.
 */
#include "fuzz/nikon/NikonExpectations.h"

#include <cstring>
#include <regex>
#include <string>

#include "fuzz/common/ReadAll.h"
#include "fuzz/common/WorkDirectory.h"
#include "shared/TransferState.h"

namespace fuzz {

void expectTextSlots(const char* slots, std::int32_t count, std::size_t slotCount, std::size_t slotSize) {
  expect(count >= 0 && static_cast<std::size_t>(count) <= slotCount, "list count outside its table");
  for (std::int32_t i = 0; i < count; ++i) {
    // Slots lie back to back: with 200-byte slots, row 2 starts at byte 400. A result equal to
    // slotSize means the slot holds no zero byte.
    expect(strnlen(slots + static_cast<std::size_t>(i) * slotSize, slotSize) < slotSize, "text without its end");
  }
}

void expectSavedFiles() {
  for (const char* saved : {savedFileNames[0], savedFileNames[1]}) {
    expect(strnlen(saved, sizeof savedFileNames[0]) < sizeof savedFileNames[0], "saved name without its end");
  }
  // A delivery still open keeps its bytes in a hidden temporary file until its last piece.
  static const std::regex named(
      R"(((Image|Thumb|Unknown)\d{3,5}\.(jpg|tif|nef|ndf|dat|raw))|MovieData\d{3,}\.mov|\.vendrasko-\d+-\d+(\.part)?)");
  for (const std::string& file : WorkDirectory::instance().writtenFiles()) {
    expect(std::regex_match(file, named), "a file named otherwise than the back end names files");
  }
}

void expectDeliveredPicture() {
  if (deliveredPicture == nullptr) return;
  // Tested before the cast, which would turn -1 into a huge size_t and send readAll() past the
  // buffer.
  expect(deliveredSize >= 0, "negative picture size");
  readAll(deliveredPicture, static_cast<std::size_t>(deliveredSize));
}

}  // namespace fuzz
