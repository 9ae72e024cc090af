// The callbacks installCallbacks gives every opened MAID object (events by object type, and the
// module's user request), and the console control handler of the movie transfer.
#pragma once

#include <cstdint>
#include <cstdio>

#include "maid/Maid.h"
#include "win32/Win32.h"

void MAIDAPI onModuleEvent(MaidRef reference, std::uint32_t event, MaidParam data);
void MAIDAPI onSourceEvent(MaidRef reference, std::uint32_t event, MaidParam data);
void MAIDAPI onItemEvent(MaidRef reference, std::uint32_t event, MaidParam data);
void MAIDAPI onDataEvent(MaidRef reference, std::uint32_t event, MaidParam data);

// Asks on the console; without a console to answer (end of input, or standard input is not a
// terminal) the request's default answer is given.
std::uint32_t MAIDAPI onUserRequest(MaidRef reference, MaidUserRequest* request);

// The question-and-answer part of onUserRequest, reading words from `input`. `interactive`
// tells whether `input` is a console someone can answer on.
std::uint32_t answerUserRequest(const MaidUserRequest& request, std::FILE* input, bool interactive);

// Ctrl+C sets cancelRequested and is handled; other events are not.
BOOL WINAPI consoleControlHandler(DWORD controlType);
