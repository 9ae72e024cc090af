// Checked copies between the module and the caller's records.
#include "sim/maid/Marshal.h"

#include <cstring>

namespace maid_sim {
namespace {

// Leaves the record's data pointer alone but overwrites elements and elementSize, the two fields
// roomOf reads, so any room check has to come before this call.
std::int32_t writeShape(MaidEnum& record, const EnumShape& shape) {
  record.arrayType = shape.arrayType;
  record.elements = shape.elements;
  record.value = shape.value;
  record.defaultIndex = shape.defaultIndex;
  record.elementSize = shape.elementSize;
  return resultNoError;
}

// The room a caller's enumeration record declares for its elements.
std::uint64_t roomOf(const MaidEnum& record) {
  // elementSize is signed: a negative one cast to 64 bits would become a huge room, so zero and
  // below count as no room. Widening first keeps the product from wrapping; 4 elements of 2 bytes
  // give 8.
  return record.elementSize > 0
             ? static_cast<std::uint64_t>(record.elements) * static_cast<std::uint64_t>(record.elementSize)
             : 0;
}

// Whether `size` bytes of elements fit the caller's record: 0, or the refusal.
std::int32_t checkRoom(const MaidEnum& record, std::size_t size) {
  // With nothing to copy, a record with no buffer and no declared room is still accepted.
  if (size == 0) return resultNoError;
  if (roomOf(record) < size) return resultBufferTooSmall;
  return record.data == nullptr ? resultUnexpectedError : resultNoError;
}

}  // namespace

Outcome fail(std::int32_t result) { return {result, nullptr, nullptr}; }
Outcome done() { return {resultNoError, nullptr, nullptr}; }
// The empty second field means no work to step through, so Module::finish marks the job's work
// done at once and only the completion rule delays the effect.
Outcome later(Effect effect) { return {resultNoError, nullptr, std::move(effect)}; }

// Type and null are checked in the call, so a refusal completes at once. The write happens in
// completeJob, so the caller's variable must live until then; a late failure or a closed object
// skips it.
Outcome putUnsigned(const Call& call, std::uint32_t value) {
  if (call.dataType != typeUnsignedRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto* out = call.pointer<std::uint32_t>();
  return later([out, value](Module&, OpenObject&) -> std::int32_t {
    *out = value;
    return resultNoError;
  });
}

Outcome putInteger(const Call& call, std::int32_t value) {
  if (call.dataType != typeIntegerRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto* out = call.pointer<std::int32_t>();
  return later([out, value](Module&, OpenObject&) -> std::int32_t {
    *out = value;
    return resultNoError;
  });
}

Outcome putText(const Call& call, const std::string& text) {
  if (call.dataType != typeTextRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  char* out = call.pointer<char>();
  // Keeps its own copy, since the effect outlives the reference, cut one short of maidTextSize to
  // leave room for the NUL.
  return later([out, kept = text.substr(0, maidTextSize - 1)](Module&, OpenObject&) -> std::int32_t {
    std::memcpy(out, kept.data(), kept.size());
    out[kept.size()] = '\0';
    return resultNoError;
  });
}

Outcome putEnum(const Call& call, const EnumShape& shape) {
  if (call.dataType != typeEnumRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto* record = call.pointer<MaidEnum>();
  return later([record, shape](Module&, OpenObject&) -> std::int32_t { return writeShape(*record, shape); });
}

Outcome putEnumElements(const Call& call, const EnumShape& shape, std::vector<std::uint8_t> bytes) {
  if (call.dataType != typeEnumRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto* record = call.pointer<MaidEnum>();
  if (const std::int32_t room = checkRoom(*record, bytes.size()); room != resultNoError) return fail(room);
  return later([record, shape, bytes = std::move(bytes)](Module&, OpenObject&) -> std::int32_t {
    // The caller may have changed its record since the call.
    if (const std::int32_t room = checkRoom(*record, bytes.size()); room != resultNoError) return room;
    // An empty vector may come with a null data pointer, which memcpy must not be given even for
    // zero bytes.
    if (!bytes.empty()) std::memcpy(record->data, bytes.data(), bytes.size());
    return writeShape(*record, shape);
  });
}

Taken takeUnsigned(const Call& call) {
  if (call.dataType != typeUnsigned) return {resultUnexpectedDataType, 0};
  return {resultNoError, static_cast<std::uint32_t>(call.data)};
}

// Reads the record during the call, unlike the put functions. A zero is a valid plain index but
// means a missing record for typeEnumRef.
Taken takeIndex(const Call& call) {
  if (call.dataType == typeUnsigned) return {resultNoError, static_cast<std::uint32_t>(call.data)};
  if (call.dataType != typeEnumRef) return {resultUnexpectedDataType, 0};
  if (call.data == 0) return {resultUnexpectedError, 0};
  return {resultNoError, call.pointer<MaidEnum>()->value};
}

}  // namespace maid_sim
