// Copies of command data the module works on.
#include "nikon/StagedData.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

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
    case typeEnumRef: {
      const auto record = readRecord<MaidEnum>(data);
      recordSize_ = sizeof(MaidEnum);
      pointerAt_ = offsetof(MaidEnum, data);
      callerBuffer_ = record.data;
      bufferSize_ = record.elementSize > 0 ? static_cast<std::size_t>(record.elements) * record.elementSize : 0;
      break;
    }
    case typeArrayRef: {
      const auto record = readRecord<MaidArray>(data);
      recordSize_ = sizeof(MaidArray);
      pointerAt_ = offsetof(MaidArray, data);
      callerBuffer_ = record.data;
      bufferSize_ = static_cast<std::size_t>(record.elements) * record.elementSize;
      break;
    }
    case typeVideoRef: {
      const auto record = readRecord<MaidVideo>(data);
      recordSize_ = sizeof(MaidVideo);
      pointerAt_ = offsetof(MaidVideo, data);
      callerBuffer_ = record.data;
      bufferSize_ = record.dataSize;
      break;
    }
    default: return;  // a value, or nothing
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
  const MaidParam record = asParam(copy_);
  std::size_t written = 0;
  switch (dataType_) {
    case typeEnumRef: {
      const auto described = readRecord<MaidEnum>(record);
      written = described.elementSize > 0 ? static_cast<std::size_t>(described.elements) * described.elementSize : 0;
      break;
    }
    case typeArrayRef: {
      const auto described = readRecord<MaidArray>(record);
      written = static_cast<std::size_t>(described.elements) * described.elementSize;
      break;
    }
    case typeVideoRef: written = readRecord<MaidVideo>(record).readSize; break;
    default: break;
  }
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

