// The capture wait: pumps the UI thread's messages until the shot's downloads are done, the
// quit message arrives, a download fails, or nothing has moved for too long.
#pragma once

#include <cstdint>

namespace canon {

// A download event or progress report: restarts the no-progress limit of a running wait.
void noteTransferProgress();
// A download the library refused or broke off: the shot cannot succeed, so its wait ends now.
void noteTransferFailed();

enum class WaitEnd { downloadsDone, quit, noProgress, failed };

// Gets, translates and dispatches messages, testing `downloadDone` after each one.
WaitEnd pumpUntilDownloadDone(std::uint32_t noProgressLimitMs);

}  // namespace canon
