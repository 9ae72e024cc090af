// Which items on the camera belong to the shot or the recording that runs now. A release takes
// only the pictures it made, a movie stop only the movie its recording made: what was listed
// before either began (a movie kept after a failed transfer, pictures kept on the card, items of
// unknown origin) is passed over and stays on the camera, and so is every item already taken.
// Pictures of a shot that gave up waiting may still come; they are owed to that shot, fetched
// under names of their own and never counted as a later shot's. Whether a real module lists
// items the camera held before the session, or keeps its items' ids apart from removed ones', is
// not known: neither is taken for granted.
#pragma once

#include <cstdint>
#include <vector>

namespace nikon {

class ShotItems {
 public:
  // A release or a recording begins with these ids listed: none of them is its own. While
  // pictures are owed, the first ids listed since the previous begin are taken to be those.
  void begin(const std::vector<std::uint32_t>& listed);
  // The source could not list its items: what was known stays known.
  void beginUnlisted();

  // The running shot or recording may take this item as its own.
  bool isOwn(std::uint32_t id) const;
  // A release may take this item as a picture owed to a shot that gave up.
  bool isLate(std::uint32_t id) const;
  // Taken (delivered or not): never taken again while the camera lists it. A late picture also
  // pays off what is owed.
  void takenAsOwn(std::uint32_t id);
  void takenAsLate(std::uint32_t id);

  // The module announced the item's removal: its id may come back with a new item.
  void removed(std::uint32_t id);

  // The running shot gave up with `missing` pictures not fetched, which may still come. When it
  // took owed pictures itself, they were its own after all (the earlier shot's were lost, not
  // late): nothing more is owed, so that one lost picture never shifts every later shot.
  void gaveUp(std::int32_t missing);

  // A new session.
  void reset();

 private:
  std::vector<std::uint32_t> passedOver_;
  std::vector<std::uint32_t> late_;  // listed, and owed to a shot that gave up
  std::int32_t owed_ = 0;            // pictures owed, late_ included
  bool tookLateThisShot_ = false;
};

// The one camera source's items; the event handlers and the capture share it.
ShotItems& shotItems();

}  // namespace nikon
