// How the Canon library's events reach the back end. On Windows the library posts them to the
// UI thread's messages, which every wait already pumps. Elsewhere it hands them over only inside
// EdsGetEvent, so from the session's opening until the library is terminated the message pump
// calls it at every turn and while idle.
#pragma once

namespace canon {

#if defined(_WIN32)
inline void startEventPolling() {}
inline void stopEventPolling() {}
inline void noteEventHandled() {}
#else
void startEventPolling();
void stopEventPolling();
// The object-event handler ran: the pump's waits re-check what they wait for.
void noteEventHandled();
#endif

}  // namespace canon
