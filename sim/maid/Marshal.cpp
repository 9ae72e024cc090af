// Checked copies between the module and the caller's records.
#include "maid/Marshal.h"

#include <cstring>

namespace maid_sim {

Outcome fail(std::int32_t result) { return {result, nullptr}; }
Outcome done() { return {resultNoError, nullptr}; }

Outcome putUnsigned(const Call& call, std::uint32_t value) {
  if (call.dataType != typeUnsignedRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  *call.pointer<std::uint32_t>() = value;
  return done();
}

Outcome putInteger(const Call& call, std::int32_t value) {
  if (call.dataType != typeIntegerRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  *call.pointer<std::int32_t>() = value;
  return done();
}

Outcome putText(const Call& call, const std::string& text) {
  constexpr std::size_t kTextRoom = 256;
  if (call.dataType != typeTextRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  const std::size_t length = std::min(text.size(), kTextRoom - 1);
  char* out = call.pointer<char>();
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
  return done();
}

Outcome putEnum(const Call& call, const EnumShape& shape) {
  if (call.dataType != typeEnumRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto* record = call.pointer<MaidEnum>();
  record->arrayType = shape.arrayType;
  record->elements = shape.elements;
  record->value = shape.value;
  record->defaultIndex = shape.defaultIndex;
  record->elementSize = shape.elementSize;
  return done();
}

Outcome putEnumElements(const Call& call, const EnumShape& shape, const void* bytes, std::size_t size) {
  if (call.dataType != typeEnumRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto* record = call.pointer<MaidEnum>();
  const std::uint64_t room =
      record->elementSize > 0 ? static_cast<std::uint64_t>(record->elements) * static_cast<std::uint64_t>(record->elementSize) : 0;
  if (size > 0) {
    if (room < size) return fail(resultBufferTooSmall);
    if (record->data == nullptr) return fail(resultUnexpectedError);
    std::memcpy(record->data, bytes, size);
  }
  record->arrayType = shape.arrayType;
  record->elements = shape.elements;
  record->value = shape.value;
  record->defaultIndex = shape.defaultIndex;
  record->elementSize = shape.elementSize;
  return done();
}

Taken takeUnsigned(const Call& call) {
  if (call.dataType != typeUnsigned) return {resultUnexpectedDataType, 0};
  return {resultNoError, static_cast<std::uint32_t>(call.data)};
}

Taken takeIndex(const Call& call) {
  if (call.dataType == typeUnsigned) return {resultNoError, static_cast<std::uint32_t>(call.data)};
  if (call.dataType != typeEnumRef) return {resultUnexpectedDataType, 0};
  if (call.data == 0) return {resultUnexpectedError, 0};
  return {resultNoError, call.pointer<MaidEnum>()->value};
}

}  // namespace maid_sim
