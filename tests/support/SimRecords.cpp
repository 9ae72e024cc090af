/*
 * Copies the simulators' records into vectors and strings that a test can compare whole. The
 * record readers ask for a count and then fetch by index, so a result keeps the simulator's order
 * and is a snapshot that later commands don't change. The two Nikon readers share one filter and
 * differ only in the pair of module functions they pass to it.
 */
#include "support/SimRecords.h"

namespace testsupport {

std::vector<EdsSimCommandRecord> canonCommands() {
  std::vector<EdsSimCommandRecord> records(static_cast<std::size_t>(EdsSimCommandCount()));
  for (std::size_t i = 0; i < records.size(); ++i) EdsSimGetCommand(static_cast<int>(i), &records[i]);
  return records;
}

std::vector<EdsInt32> canonCommandParams(EdsCameraCommand command) {
  std::vector<EdsInt32> params;
  for (const EdsSimCommandRecord& record : canonCommands())
    if (record.command == command) params.push_back(record.param);
  return params;
}

std::vector<EdsUInt32> canonWrites(EdsPropertyID id) {
  std::vector<EdsUInt32> values;
  for (int i = 0; i < EdsSimPropertyWriteCount(); ++i) {
    EdsSimPropertyWrite write{};
    EdsSimGetPropertyWrite(i, &write);
    if (write.id == id) values.push_back(write.value);
  }
  return values;
}

std::vector<EdsSimObjectEventRecord> canonObjectEvents() {
  std::vector<EdsSimObjectEventRecord> records(static_cast<std::size_t>(EdsSimObjectEventCount()));
  for (std::size_t i = 0; i < records.size(); ++i) EdsSimGetObjectEvent(static_cast<int>(i), &records[i]);
  return records;
}

std::optional<std::string> canonCardFile(const std::string& name) {
  // Without a buffer the call only asks for the size. A negative size gives nullopt, while 0 gives
  // an empty string, so a test can tell a missing file from an empty one.
  const std::int64_t size = EdsSimGetCardFile(0, name.c_str(), nullptr, 0);
  if (size < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  EdsSimGetCardFile(0, name.c_str(), bytes.data(), bytes.size());
  return bytes;
}

namespace {

using RecordReader = std::int32_t (*)(std::uint32_t, MaidSimCommandRecord*);

std::vector<MaidSimCommandRecord> recordsOf(std::uint32_t count, RecordReader read, std::uint32_t capability) {
  std::vector<MaidSimCommandRecord> records;
  for (std::uint32_t i = 0; i < count; ++i) {
    MaidSimCommandRecord record{};
    // A nonzero result means that the record was not read; it is left out rather than added as
    // zeros.
    if (read(i, &record) == 0 && record.capability == capability) records.push_back(record);
  }
  return records;
}

}  // namespace

std::vector<MaidSimCommandRecord> nikonSets(const MaidSimApi& sim, std::uint32_t capability) {
  return recordsOf(sim.SetRecordCount(), sim.GetSetRecord, capability);
}

std::vector<MaidSimCommandRecord> nikonStarts(const MaidSimApi& sim, std::uint32_t capability) {
  return recordsOf(sim.StartRecordCount(), sim.GetStartRecord, capability);
}

}  // namespace testsupport
