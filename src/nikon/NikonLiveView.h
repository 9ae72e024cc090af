// Helpers of the live view and the movie transfer.
#pragma once

#include <cstdint>

#include "nikon/MaidTree.h"

// Reads an array capability (get for the size, then get-array into a new buffer in
// array.data, which the caller owns and releases with std::free).
bool fetchArrayCapability(RefObj* record, std::uint32_t capability, MaidArray* array);

// Moves the movie of a movie data object into MovieDataNNN.mov (the first free number) in
// pieces of 5 MiB; Ctrl+C cancels between pieces. 1 on success (a cancelled transfer too),
// 0 on failure; the file written so far stays either way.
std::int32_t saveMovieData(RefObj* record, std::uint32_t capability);
