// A shot whose wait gave up (a very long exposure, a stalled camera) can still deliver its files
// afterwards, usually during the next shot's wait. Such a file is kept under its own name and is
// never counted for the shot that is waiting then.
#pragma once

#include <cstdint>

namespace canon {

// A shot is commanded; its wait starts.
void shotStarted();

// The running shot's wait gave up with `missing` of its files not delivered: the next `missing`
// picture files to arrive are that shot's. When this wait itself took a late file, nothing more
// is owed: the camera more likely lost the earlier shot's file than delayed two shots in a row,
// and owing on would shift every later shot by one file.
void shotGaveUp(std::int32_t missing);

// Asked for each arriving picture file: true when it belongs to a shot that gave up.
bool takeLateFile();

// Nothing owed (a new session, a test's fresh start).
void forgetLateFiles();

}  // namespace canon
