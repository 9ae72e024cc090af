// Windows has no mounts a test can make on the fly: every folder limit is refused, and the tests
// that need one skip, saying why.
#include "support/MountedFolder.h"

namespace testsupport {

std::string mountingRefused() { return "Windows has no mounts a test can make"; }

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : folder_(folder) {}
ReadOnlyFolder::~ReadOnlyFolder() = default;

SmallTmpfs::SmallTmpfs(const std::string& folder, std::uint64_t) : folder_(folder) {}
SmallTmpfs::~SmallTmpfs() = default;

}  // namespace testsupport
