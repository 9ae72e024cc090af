// PTP's little-endian data sets: numbers, arrays and the counted UCS-2 strings, written into and
// read from byte vectors. A reader never reads past its end: a short set makes it fail, and
// every later read returns zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ptpsim {

class DataWriter {
 public:
  void u8(std::uint32_t value);
  void u16(std::uint32_t value);
  void u32(std::uint32_t value);
  void u64(std::uint64_t value);
  // Signed or unsigned integer of the size `dataType` names (a PTP data type code).
  void integer(std::uint16_t dataType, std::int64_t value);
  // A PTP string: a count of UCS-2 units including the terminating zero, then the units. The
  // empty string is a single zero count. Longer than 254 units is cut.
  void string(const std::string& text);
  void u16Array(const std::vector<std::uint16_t>& values);
  void u32Array(const std::vector<std::uint32_t>& values);
  void bytes(const std::uint8_t* data, std::size_t size);

  std::vector<std::uint8_t>& data() { return data_; }
  std::vector<std::uint8_t> take() { return std::move(data_); }

 private:
  std::vector<std::uint8_t> data_;
};

class DataReader {
 public:
  DataReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit DataReader(const std::vector<std::uint8_t>& data) : DataReader(data.data(), data.size()) {}

  std::uint32_t u8();
  std::uint32_t u16();
  std::uint32_t u32();
  std::uint64_t u64();
  std::int64_t integer(std::uint16_t dataType);
  // Only the low byte of each unit is kept: the bodies' texts are ASCII.
  std::string string();

  bool ok() const { return ok_; }
  std::size_t remaining() const { return ok_ ? size_ - offset_ : 0; }

 private:
  bool take(std::size_t count);
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
  bool ok_ = true;
};

// Size in bytes of an integer data type; 0 for strings, arrays and unknown codes.
std::size_t integerSize(std::uint16_t dataType);
bool isSigned(std::uint16_t dataType);

}  // namespace ptpsim
