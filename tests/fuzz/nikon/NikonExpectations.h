// What every Nikon fuzz target checks after the back end has read the camera's data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The first `count` slots are within the table and each text ends inside its slot.
void expectTextSlots(const char* slots, std::int32_t count, std::size_t slotCount, std::size_t slotSize);

// The names recorded for the window end inside their rows, and the files in the current
// directory are named as the back end names them: <Image|Thumb|Unknown>NNN.<ext> or
// MovieDataNNN.mov.
void expectSavedFiles();

// A picture handed to the window in memory can be read to its end.
void expectDeliveredPicture();

}  // namespace fuzz
