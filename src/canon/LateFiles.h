// A shot whose wait gave up (a very long exposure, a stalled camera) can still deliver its files
// afterwards, usually during the next shot's wait. Such a file is kept on the disk under its own
// name and is not counted for the shot that is waiting then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace canon {

// A shot is commanded; its wait starts.
void shotStarted();

// Asked for each arriving picture file: true when it is owed to a shot that gave up.
bool takeLateFile();

// A file taken as late is whole on the disk; `savedName` is the name it counts under should it
// turn out to be the waiting shot's own.
void noteLateFileKept(const std::string& savedName);

// The running shot's wait gave up with `missing` of its files not delivered: the next `missing`
// files to arrive are owed to it. Files this wait itself took as late were its own after all
// (the camera lost the earlier shot's file rather than delaying two shots in a row): their saved
// names are returned, and nothing more is owed, so that one lost file never shifts every later
// shot by one.
std::vector<std::string> shotGaveUp(std::int32_t missing);

// Nothing owed (a new session, a test's fresh start).
void forgetLateFiles();

}  // namespace canon
