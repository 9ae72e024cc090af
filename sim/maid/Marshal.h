// Reading what a caller passed and filling what it handed over, checked against the data type
// and the room the caller's record declares: a wrong type, a null pointer or too little room is a
// negative result, never a write out of bounds.
#pragma once

#include <cstdint>
#include <string>

#include "maid/Module.h"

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
Outcome putText(const Call& call, const std::string& text);  // typeTextRef, 256 characters with the NUL
Outcome putEnum(const Call& call, const EnumShape& shape);   // typeEnumRef: everything but the elements
// typeEnumRef: the elements into the caller's buffer, which must hold `size` bytes by the
// record's own elements and elementSize.
Outcome putEnumElements(const Call& call, const EnumShape& shape, const void* bytes, std::size_t size);

// A value to set: the result is negative when the call carries none.
struct Taken {
  std::int32_t result = resultNoError;
  std::uint32_t value = 0;
};
Taken takeUnsigned(const Call& call);  // typeUnsigned
Taken takeIndex(const Call& call);     // typeUnsigned, or typeEnumRef's value field

Outcome fail(std::int32_t result);
Outcome done();

}  // namespace maid_sim
