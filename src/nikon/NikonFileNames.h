// Names of the files the Nikon back end writes into the current directory: the first number
// whose name is not taken yet.
#pragma once

#include <cstdint>

namespace nikon {

// "<prefix>NNN<extension>" for N = 1 to 65535; false when every number is taken.
bool firstFreePictureName(char (&name)[30], const char* prefix, const char* extension);

// "MovieDataNNN.mov" for N = 1, 2, 3 and so on.
bool firstFreeMovieName(char (&name)[30]);

}  // namespace nikon
