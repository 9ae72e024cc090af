#include "nikon/NikonItems.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "nikon/MaidCommands.h"
#include "shared/DiagnosticText.h"
#include "win32/Win32.h"

namespace nikon {

namespace {

// Asks for the children until at least one is listed, within the limit.
bool waitForListedChildren(RefObj* source, MaidEnum& children) {
  const DWORD start = GetTickCount();
  for (;;) {
    children = MaidEnum{};
    if (!getCapability(source->object, capChildren, typeEnumRef, asParam(&children))) return false;
    if (children.elements != 0) return true;
    OutputDebugStringA("There is no item.\n");
    if (GetTickCount() - start >= NikonWaitLimits::itemWaitMs) return false;
  }
}

}  // namespace

bool waitForFirstItem(RefObj* source, ItemListing listing, std::uint32_t& itemId) {
  const MaidCapInfo* entry = findCapability(source, capChildren);
  if (entry == nullptr) {
    OutputDebugStringA("error in Get cap info\n");
    return false;
  }
  if (entry->type != capTypeEnum || (entry->operations & opGet) == 0) return false;

  MaidEnum children{};
  if (!waitForListedChildren(source, children)) return false;
  if (children.elementSize != 4) return false;
  const std::uint32_t allocated = children.elements;
  auto* ids = static_cast<std::uint32_t*>(std::malloc(allocated * sizeof(std::uint32_t)));
  if (ids == nullptr) return false;
  children.data = ids;
  if (!getCapabilityArray(source->object, capChildren, typeEnumRef, asParam(&children))) {
    std::free(ids);
    return false;
  }
  // Never read more ids than the buffer holds, whatever the module reports now.
  const std::uint32_t count = std::min(allocated, children.elements);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (listing == ItemListing::forMovie) {
      std::printf("%d. Internal ID = %08X\n", static_cast<int>(i + 1), ids[i]);
    } else {
      debugPrintf("%d. Internal ID = %08X\n", static_cast<int>(i + 1), ids[i]);
    }
  }
  if (count == 0) {
    if (listing == ItemListing::forMovie) std::printf("There is no Item object.\n0. Exit\n>");
    std::free(ids);
    return false;
  }
  if (count == 1) {
    std::printf("0. Exit\nSelect (1, 0)\n>");
  } else {
    std::printf("0. Exit\nSelect (1-%d, 0)\n>", static_cast<int>(count));
  }
  itemId = ids[0];
  std::free(ids);
  return true;
}

}  // namespace nikon
