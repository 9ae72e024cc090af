// Reading what a caller passed and filling what it handed over, checked against the data type
// and the room the caller's record declares: a wrong type, a null pointer or too little room is a
// negative result of the call, never a write out of bounds. What a get hands back is written when
// the command completes, not inside the call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/maid/Module.h"

namespace maid_sim {

// The fields of an enumeration record other than its element buffer.
struct EnumShape {
  std::uint32_t arrayType = 0;
  std::uint32_t elements = 0;
  std::uint32_t value = 0;
  std::uint32_t defaultIndex = 0;
  std::int16_t elementSize = 0;
};

// Element types of enumerations.
constexpr std::uint32_t kArrayOfUnsigned = 3;
constexpr std::uint32_t kArrayOfPackedTexts = 8;

Outcome putUnsigned(const Call& call, std::uint32_t value);  // typeUnsignedRef
Outcome putInteger(const Call& call, std::int32_t value);    // typeIntegerRef
Outcome putText(const Call& call, const std::string& text);  // typeTextRef, maidTextSize characters with the NUL
Outcome putEnum(const Call& call, const EnumShape& shape);   // typeEnumRef: everything but the elements
// typeEnumRef: the elements into the caller's buffer, which must hold all of `bytes` by the
// record's own elements and elementSize (checked in the call and again at completion).
Outcome putEnumElements(const Call& call, const EnumShape& shape, std::vector<std::uint8_t> bytes);

// A value to set: the result is negative when the call carries none.
struct Taken {
  std::int32_t result = resultNoError;
  std::uint32_t value = 0;
};
Taken takeUnsigned(const Call& call);  // typeUnsigned
Taken takeIndex(const Call& call);     // typeUnsigned, or typeEnumRef's value field

Outcome fail(std::int32_t result);
// Accepted, with nothing to do at completion.
Outcome done();
// Accepted; `effect` runs when the command completes.
Outcome later(Effect effect);

// The bytes of `count` values, for putEnumElements.
template <typename T>
std::vector<std::uint8_t> bytesOf(const T* values, std::size_t count) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(values);
  return std::vector<std::uint8_t>(first, first + count * sizeof(T));
}

}  // namespace maid_sim
