// The capture wait: pumps the UI thread's messages until the shot's downloads are done, the
// quit message arrives, a download fails, or nothing has moved for too long.
#pragma once

#include <cstdint>

namespace canon {

// A download event or progress report: restarts the no-progress limit of a running wait.
void noteTransferProgress();

// A download of the running shot or movie failed: its wait ends at once. Cleared when the next
// shot or movie is commanded.
void noteDownloadFailed();
bool downloadFailed();
void clearDownloadFailure();

enum class WaitEnd { downloadsDone, quit, noProgress, downloadFailed };

// Gets, translates and dispatches messages, testing `downloadDone` after each one.
WaitEnd pumpUntilDownloadDone(std::uint32_t noProgressLimitMs);

}  // namespace canon
