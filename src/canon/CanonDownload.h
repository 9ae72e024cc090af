// What the download keeps between shots, and the counting of a shot's files.
#pragma once

#include <string>
#include <vector>

namespace canon {

// Drops the handle of the delivered picture's memory stream without releasing it: after the
// library is terminated the handle means nothing.
void forgetDeliveredStream();

// Counts files saved under these names for the running shot, as its own downloads would be.
void countAsTheShotsOwn(const std::vector<std::string>& savedNames);

}  // namespace canon
