// Moving a recorded movie from the camera to the PC.
#pragma once

#include <cstdint>

struct RefObj;

// Moves the movie of a movie data object into MovieDataNNN.mov (the first free number) in
// pieces of 5 MiB; Ctrl+C cancels between pieces. 1 on success (a cancelled transfer too),
// 0 on failure; the file written so far stays either way.
std::int32_t saveMovieData(RefObj* record, std::uint32_t capability);
