#include "canon/CanonEvents.h"

#include <cstdint>

#include "edsdk/EdsApi.h"
#include "win32/Win32.h"

namespace canon {
namespace {

std::uint64_t handledEvents = 0;  // UI thread only

bool pollLibraryEvents() {
  const std::uint64_t before = handledEvents;
  EdsGetEvent();  // a failed call hands nothing over; the next turn asks again
  return handledEvents != before;
}

}  // namespace

void startEventPolling() { win32::setPumpPoll(&pollLibraryEvents); }

void stopEventPolling() { win32::setPumpPoll({}); }

void noteEventHandled() { ++handledEvents; }

}  // namespace canon
