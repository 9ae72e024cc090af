// What a command hands the module through its data parameter, held in memory of the program's
// own while the module may use it. The module reads and writes a copy of the caller's record and
// of the buffer the record points to (or that buffer itself, when it is lent); what a command
// gives back reaches the caller when it has completed. A command given up before it completed
// leaves its copy and a lent buffer with the module until the module is gone (ModuleLoan), so
// that a late completion writes into nothing the program still uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "maid/Maid.h"
#include "nikon/ModuleLoan.h"

// A buffer the module is lent as it is rather than a copy of it, for data too large to copy
// twice (a movie's pieces): when a wait for its command is given up, it goes to the module and is
// released only once the module is gone.
class LentBuffer {
 public:
  explicit LentBuffer(std::size_t size);

  // Null when no memory could be had, or once it went to the module.
  void* data() const { return loan_.get(); }
  ModuleLoan& loan() { return loan_; }

 private:
  ModuleLoan loan_;
};

class StagedData {
 public:
  // The buffer the record points to is copied too, unless it is `lent`.
  StagedData(std::uint32_t command, std::uint32_t param, std::uint32_t dataType, MaidParam data,
             LentBuffer* lent = nullptr);
  ~StagedData();
  StagedData(const StagedData&) = delete;
  StagedData& operator=(const StagedData&) = delete;

  // False when no memory could be had for the copy.
  bool ready() const { return ready_; }
  // What the module is given, lent to it from now on (with a lent buffer): the copy, or the
  // caller's value when it is not a reference. Should the command not complete before this ends,
  // both stay until the module is released.
  MaidParam lend();
  // The command completed: both are the program's again.
  void takeBack();
  // The command completed and succeeded: taken back, and what it wrote goes to the caller's
  // record and buffer.
  void deliver();

 private:
  // What the module says it wrote into the buffer, at most the buffer.
  std::size_t bufferBytesWritten() const;

  std::uint32_t command_;
  std::uint32_t dataType_;
  MaidParam callerData_;
  std::size_t recordSize_ = 0;     // 0: passed on as it is
  std::size_t pointerAt_ = 0;      // where the record holds its buffer's address, when it has one
  bool hasBuffer_ = false;         // a buffer of the caller's is copied
  LentBuffer* lent_;
  void* callerBuffer_ = nullptr;
  std::size_t bufferSize_ = 0;
  std::uint8_t* copy_ = nullptr;   // the record, then the buffer; owned by copyLoan_
  ModuleLoan copyLoan_{std::free};
  bool lentOut_ = false;           // lent to the module and not taken back
  bool ready_ = true;
};
