// What the program did, read back from the simulated cameras' records: the Canon library's
// commands, property writes, object events and card files, and the MAID module's set and start
// commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/edsdk/EdsSim.h"
#include "sim/maid/MaidSim.h"

namespace testsupport {

std::vector<EdsSimCommandRecord> canonCommands();
// The parameters of every `command` sent, in order.
std::vector<EdsInt32> canonCommandParams(EdsCameraCommand command);
// The values written to one property, in order.
std::vector<EdsUInt32> canonWrites(EdsPropertyID id);
std::vector<EdsSimObjectEventRecord> canonObjectEvents();
// The bytes of a file on the first Canon camera's card; nothing when there is no such file.
std::optional<std::string> canonCardFile(const std::string& name);

// The set and start commands the module received for one capability, oldest first.
std::vector<MaidSimCommandRecord> nikonSets(const MaidSimApi& sim, std::uint32_t capability);
std::vector<MaidSimCommandRecord> nikonStarts(const MaidSimApi& sim, std::uint32_t capability);

}  // namespace testsupport
