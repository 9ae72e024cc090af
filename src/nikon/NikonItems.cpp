/*
 * Reads the ids of a source's children in two steps, first the count and then the array, and
 * serves both ends of a shot or recording with that one read. At the start the ids go to
 * shotItems() as the list of what is already there. Afterwards the list is read again in a loop
 * until the caller's predicate accepts an id, a read fails or the time runs out. The predicate
 * alone decides which id counts as new.
 */
#include "nikon/NikonItems.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "nikon/MaidCommands.h"
#include "nikon/ShotItems.h"
#include "shared/DiagnosticText.h"
#include "win32/Win32.h"

namespace nikon {

namespace {

// none is a successful read of zero children: the wait asks again, and a shot begins with an empty
// list. failed ends the wait at once.
enum class Listed { ids, none, failed };

// Reads the ids the source lists now (none when it lists no child).
Listed readChildIds(RefObj* source, std::vector<std::uint32_t>& ids) {
  ids.clear();
  MaidEnum children{};
  if (!getCapability(source->object, capChildren, typeEnumRef, asParam(&children))) return Listed::failed;
  if (children.elements == 0) return Listed::none;
  // The array is written straight into 32-bit elements, so another element size would not fit the
  // vector.
  if (children.elementSize != 4) return Listed::failed;
  const std::uint32_t allocated = children.elements;
  ids.resize(allocated);
  // Set only after the resize, which may move the storage.
  children.data = ids.data();
  if (!getCapabilityArray(source->object, capChildren, typeEnumRef, asParam(&children))) return Listed::failed;
  // Never read more ids than the buffer holds, whatever the module reports now.
  ids.resize(std::min(allocated, children.elements));
  return Listed::ids;
}

void printIds(const std::vector<std::uint32_t>& ids, ItemListing listing) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (listing == ItemListing::forMovie) {
      std::printf("%d. Internal ID = %08X\n", static_cast<int>(i + 1), ids[i]);
    } else {
      debugPrintf("%d. Internal ID = %08X\n", static_cast<int>(i + 1), ids[i]);
    }
  }
}

}  // namespace

void beginShotItems(RefObj* source) {
  const MaidCapInfo* entry = findCapability(source, capChildren);
  std::vector<std::uint32_t> listed;
  if (entry != nullptr && entry->type == capTypeEnum && (entry->operations & opGet) != 0 &&
      readChildIds(source, listed) != Listed::failed) {
    shotItems().begin(listed);
  } else {
    shotItems().beginUnlisted();
  }
}

bool waitForNewItem(RefObj* source, ItemListing listing, const std::function<bool(std::uint32_t)>& takes,
                    std::uint32_t& itemId) {
  const MaidCapInfo* entry = findCapability(source, capChildren);
  if (entry == nullptr) {
    OutputDebugStringA("error in Get cap info\n");
    return false;
  }
  if (entry->type != capTypeEnum || (entry->operations & opGet) == 0) return false;

  const DWORD start = GetTickCount();
  std::vector<std::uint32_t> ids;
  for (;;) {
    const Listed listed = readChildIds(source, ids);
    if (listed == Listed::failed) return false;
    if (listed == Listed::ids) {
      printIds(ids, listing);
      // Reached when the count was above zero but the array read then reported 0 elements; this
      // ends the wait instead of asking again.
      if (ids.empty()) {
        if (listing == ItemListing::forMovie) std::printf("There is no Item object.\n0. Exit\n>");
        return false;
      }
      const auto fresh = std::find_if(ids.begin(), ids.end(), takes);
      if (fresh != ids.end()) {
        if (ids.size() == 1) {
          std::printf("0. Exit\nSelect (1, 0)\n>");
        } else {
          std::printf("0. Exit\nSelect (1-%d, 0)\n>", static_cast<int>(ids.size()));
        }
        itemId = *fresh;
        return true;
      }
    }
    OutputDebugStringA("There is no item.\n");
    // Checked after a full round, so the list is read at least once. The unsigned difference
    // survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    if (GetTickCount() - start >= NikonWaitLimits::itemWaitMs) return false;
  }
}

}  // namespace nikon
