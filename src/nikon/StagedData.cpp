// Copies of command data the module works on.
#include "nikon/StagedData.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "nikon/ModuleLoan.h"

namespace {

// The buffer starts after the record, aligned for whatever it holds.
constexpr std::size_t kAlignment = alignof(std::max_align_t);

std::size_t roundedUp(std::size_t size) { return (size + kAlignment - 1) / kAlignment * kAlignment; }

// Commands whose data the module fills in.
bool fillsData(std::uint32_t command) {
  return command == commandGet || command == commandGetArray || command == commandCapabilityCount ||
         command == commandCapabilityTable;
}

template <typename Record>
Record readRecord(MaidParam data) {
  Record record;
  std::memcpy(&record, reinterpret_cast<const void*>(data), sizeof record);
  return record;
}

// The size of the buffer a record points to, and how much of it the module says it wrote.
std::size_t bufferSize(const MaidEnum& record) {
  return record.elementSize > 0 ? static_cast<std::size_t>(record.elements) * record.elementSize : 0;
}
std::size_t bufferSize(const MaidArray& record) { return static_cast<std::size_t>(record.elements) * record.elementSize; }
std::size_t bufferSize(const MaidVideo& record) { return record.dataSize; }
std::size_t bytesWritten(const MaidEnum& record) { return bufferSize(record); }
std::size_t bytesWritten(const MaidArray& record) { return bufferSize(record); }
std::size_t bytesWritten(const MaidVideo& record) { return record.readSize; }

// Hands `use` the record at `data` when the data type is one that points to a buffer of the
// caller's; false for any other type.
template <typename Use>
bool withBufferRecord(std::uint32_t dataType, MaidParam data, Use use) {
  switch (dataType) {
    case typeEnumRef: use(readRecord<MaidEnum>(data)); return true;
    case typeArrayRef: use(readRecord<MaidArray>(data)); return true;
    case typeVideoRef: use(readRecord<MaidVideo>(data)); return true;
    default: return false;
  }
}

}  // namespace

LentBuffer::LentBuffer(std::size_t size) : loan_(std::malloc(size), std::free) {}

StagedData::StagedData(std::uint32_t command, std::uint32_t param, std::uint32_t dataType, MaidParam data,
                       LentBuffer* lent)
    : command_(command), dataType_(dataType), callerData_(data), lent_(lent) {
  if (data == 0) return;
  switch (dataType) {
    case typeUnsignedRef:
    case typeIntegerRef: recordSize_ = sizeof(std::uint32_t); break;
    // The call does not say how large a text buffer is: the interface fixes it.
    case typeTextRef: recordSize_ = maidTextSize; break;
    case typeCallbackRef: recordSize_ = sizeof(MaidCallback); break;
    case typeCapTableRef: recordSize_ = static_cast<std::size_t>(param) * sizeof(MaidCapInfo); break;
    default: {
      const bool pointsToBuffer = withBufferRecord(dataType, data, [this](const auto& record) {
        using Record = std::decay_t<decltype(record)>;
        recordSize_ = sizeof(Record);
        pointerAt_ = offsetof(Record, data);
        callerBuffer_ = record.data;
        bufferSize_ = bufferSize(record);
      });
      if (!pointsToBuffer) return;  // a value, or nothing
    }
  }
  hasBuffer_ = callerBuffer_ != nullptr && (lent == nullptr || callerBuffer_ != lent->data());
  if (!hasBuffer_) bufferSize_ = 0;
  // Nothing of the buffer goes back that the module does not say it wrote: it need not start
  // zeroed.
  copy_ = static_cast<std::uint8_t*>(std::malloc(roundedUp(recordSize_) + bufferSize_ + 1));
  if (copy_ == nullptr) {
    ready_ = false;
    return;
  }
  copyLoan_.own(copy_);
  std::memcpy(copy_, reinterpret_cast<const void*>(data), recordSize_);
  if (!hasBuffer_) return;
  std::uint8_t* buffer = copy_ + roundedUp(recordSize_);
  // What a setting sends may sit in its buffer; what a read fills need not be copied in.
  if (!fillsData(command)) std::memcpy(buffer, callerBuffer_, bufferSize_);
  std::memcpy(copy_ + pointerAt_, &buffer, sizeof buffer);
}

StagedData::~StagedData() {
  // Not taken back: the command may still complete into the lent buffer, whose owner must not
  // use it again (the copy's own loan keeps the copy).
  if (lentOut_ && lent_ != nullptr) lent_->loan().keepUntilModuleReleased();
}

MaidParam StagedData::lend() {
  lentOut_ = true;
  copyLoan_.lend();
  if (lent_ != nullptr) lent_->loan().lend();
  return copy_ != nullptr ? asParam(copy_) : callerData_;
}

void StagedData::takeBack() {
  lentOut_ = false;
  copyLoan_.takeBack();
  if (lent_ != nullptr) lent_->loan().takeBack();
}

std::size_t StagedData::bufferBytesWritten() const {
  std::size_t written = 0;
  withBufferRecord(dataType_, asParam(copy_), [&written](const auto& record) { written = bytesWritten(record); });
  return std::min(written, bufferSize_);
}

void StagedData::deliver() {
  takeBack();
  if (copy_ == nullptr || !fillsData(command_)) return;
  // Only an array read fills the buffer, as far as the record it gives back says.
  const std::size_t bufferBytes = command_ == commandGetArray && hasBuffer_ ? bufferBytesWritten() : 0;
  std::memcpy(reinterpret_cast<void*>(callerData_), copy_, recordSize_);
  if (!hasBuffer_) return;
  // The record goes back pointing at the caller's own buffer.
  std::memcpy(reinterpret_cast<std::uint8_t*>(callerData_) + pointerAt_, &callerBuffer_, sizeof callerBuffer_);
  if (bufferBytes > 0) std::memcpy(callerBuffer_, copy_ + roundedUp(recordSize_), bufferBytes);
}

