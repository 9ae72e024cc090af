// The capture wait: pumps the UI thread's messages until the shot's downloads are done, the
// quit message arrives, a download fails, or nothing has moved for too long. Files a wait gave
// up on may still come later; they belong to their own shot, not to the one waiting then.
#pragma once

#include <cstdint>

namespace canon {

// A download event or progress report: restarts the no-progress limit of a running wait.
void noteTransferProgress();
// A download the library refused or broke off: the shot cannot succeed, so its wait ends now.
void noteTransferFailed();

enum class WaitEnd { downloadsDone, quit, noProgress, failed };

// Gets, translates and dispatches messages, testing `downloadDone` after each one. When it ends
// before every file arrived, the files still missing are expected late.
WaitEnd pumpUntilDownloadDone(std::uint32_t noProgressLimitMs);

// True, and one fewer expected, when the file arriving now is a late one of an earlier shot.
bool claimLateFile();
// The camera is gone: nothing late will come any more.
void forgetLateFiles();

}  // namespace canon
