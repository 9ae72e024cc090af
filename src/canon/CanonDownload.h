// What the download keeps between shots.
#pragma once

namespace canon {

// Drops the handle of the delivered picture's memory stream without releasing it: after the
// library is terminated the handle means nothing.
void forgetDeliveredStream();

}  // namespace canon
