// PTP data set encoding.
#include "sim/ptp/Wire.h"

#include <algorithm>

#include "sim/ptp/Codes.h"

namespace ptpsim {

// Keeps the low byte only. The wider writers build on this one, low half first, so u16(0x1234)
// appends 34 12.
void DataWriter::u8(std::uint32_t value) { data_.push_back(static_cast<std::uint8_t>(value)); }

void DataWriter::u16(std::uint32_t value) {
  u8(value);
  u8(value >> 8);
}

void DataWriter::u32(std::uint32_t value) {
  u16(value);
  u16(value >> 16);
}

void DataWriter::u64(std::uint64_t value) {
  u32(static_cast<std::uint32_t>(value));
  u32(static_cast<std::uint32_t>(value >> 32));
}

void DataWriter::integer(std::uint16_t dataType, std::int64_t value) {
  // The conversion keeps the two's complement bits, so -2 as INT16 is written as FE FF. An unknown
  // type has size 0 and writes nothing.
  const auto bits = static_cast<std::uint64_t>(value);
  switch (integerSize(dataType)) {
    case 1: u8(static_cast<std::uint32_t>(bits)); break;
    case 2: u16(static_cast<std::uint32_t>(bits)); break;
    case 4: u32(static_cast<std::uint32_t>(bits)); break;
    case 8: u64(bits); break;
    default: break;
  }
}

void DataWriter::string(const std::string& text) {
  if (text.empty()) {
    u8(0);
    return;
  }
  // The count is one byte and includes the terminator, so 254 characters are the most that fit.
  // "AB" becomes 03, 41 00, 42 00, 00 00.
  const std::size_t units = std::min<std::size_t>(text.size(), 254);
  u8(static_cast<std::uint32_t>(units + 1));
  // Without the cast, a char above 127 could be sign-extended into a unit such as 0xFFE9.
  for (std::size_t i = 0; i < units; ++i) u16(static_cast<unsigned char>(text[i]));
  u16(0);
}

void DataWriter::u16Array(const std::vector<std::uint16_t>& values) {
  u32(static_cast<std::uint32_t>(values.size()));
  for (std::uint16_t value : values) u16(value);
}

void DataWriter::u32Array(const std::vector<std::uint32_t>& values) {
  u32(static_cast<std::uint32_t>(values.size()));
  for (std::uint32_t value : values) u32(value);
}

void DataWriter::bytes(const std::uint8_t* data, std::size_t size) { data_.insert(data_.end(), data, data + size); }

// offset_ never passes size_, so the subtraction cannot wrap, whereas adding count to the offset
// could. Failure is permanent.
bool DataReader::take(std::size_t count) {
  if (!ok_ || size_ - offset_ < count) {
    ok_ = false;
    return false;
  }
  return true;
}

std::uint32_t DataReader::u8() {
  if (!take(1)) return 0;
  return data_[offset_++];
}

std::uint32_t DataReader::u16() {
  if (!take(2)) return 0;
  const std::uint32_t value = data_[offset_] | (data_[offset_ + 1] << 8);
  offset_ += 2;
  return value;
}

std::uint32_t DataReader::u32() {
  if (!take(4)) return 0;
  // The low half is read in its own statement because C++ does not fix the order in which the
  // operands of | are evaluated.
  const std::uint32_t low = u16();
  return low | (u16() << 16);
}

std::uint64_t DataReader::u64() {
  if (!take(8)) return 0;
  const std::uint64_t low = u32();
  return low | (static_cast<std::uint64_t>(u32()) << 32);
}

std::int64_t DataReader::integer(std::uint16_t dataType) {
  switch (dataType) {
    // Narrowing first restores the sign: the byte FF reads as 255 and becomes -1.
    case dt::INT8: return static_cast<std::int8_t>(u8());
    case dt::UINT8: return u8();
    case dt::INT16: return static_cast<std::int16_t>(u16());
    case dt::UINT16: return u16();
    case dt::INT32: return static_cast<std::int32_t>(u32());
    case dt::UINT32: return u32();
    case dt::INT64: return static_cast<std::int64_t>(u64());
    // Values above the signed maximum come back negative with the same bits.
    case dt::UINT64: return static_cast<std::int64_t>(u64());
    default: ok_ = false; return 0;
  }
}

std::string DataReader::string() {
  const std::uint32_t units = u8();
  std::string text;
  for (std::uint32_t i = 0; i < units && ok_; ++i) {
    const std::uint32_t unit = u16();
    if (unit == 0) break;
    text.push_back(static_cast<char>(unit & 0xFF));
  }
  // Units after an early terminator belong to the string too.
  for (std::size_t i = text.size() + 1; i < units && ok_; ++i) u16();
  // A string cut short by the end of the set yields an empty text, not the part already read; ok()
  // tells it from a truly empty one.
  return ok_ ? text : std::string();
}

std::size_t integerSize(std::uint16_t dataType) {
  switch (dataType) {
    case dt::INT8: case dt::UINT8: return 1;
    case dt::INT16: case dt::UINT16: return 2;
    case dt::INT32: case dt::UINT32: return 4;
    case dt::INT64: case dt::UINT64: return 8;
    // DataWriter::integer relies on this zero to skip types that are not integers.
    default: return 0;
  }
}

bool isSigned(std::uint16_t dataType) {
  return dataType == dt::INT8 || dataType == dt::INT16 || dataType == dt::INT32 || dataType == dt::INT64;
}

}  // namespace ptpsim
