// Commands on an opened object that first look up its capability in the object's table: a
// process started and waited for, and an array read into a buffer of its own size.
#pragma once

#include <cstdint>

#include "maid/Maid.h"

struct RefObj;

// How a process that was started and waited for ended: completed; failed (refused, failed when
// it completed, or its object closed); or given up (it did not complete within the limit or
// before a failing poll ended the wait), so that what it does may still happen.
enum class ProcessEnd { completed, failed, gaveUp };
ProcessEnd runProcess(RefObj* record, std::uint32_t capability);
// runProcess, true only when the process completed.
bool startProcessAndWait(RefObj* record, std::uint32_t capability);

// Reads an array capability (get for the size, then get-array into a new buffer in
// array.data, which the caller owns and releases with std::free).
bool fetchArrayCapability(RefObj* record, std::uint32_t capability, MaidArray* array);
