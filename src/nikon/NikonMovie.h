// Moving a recorded movie from the camera to the PC.
#pragma once

#include <cstdint>

struct RefObj;

// Moves the movie of a movie data object into MovieDataNNN.mov (the first free number) in
// pieces of 5 MiB; Ctrl+C cancels between pieces. 1 once the whole movie is on the disk under
// its name; 0 on failure or cancel, with nothing left under a final name.
std::int32_t saveMovieData(RefObj* record, std::uint32_t capability);
