// Names of the files the Nikon back end writes into the current directory: the first number
// whose name is not taken yet.
#pragma once

#include "shared/SafeFile.h"

namespace nikon {

// "<prefix>NNN<extension>" for N = 1 to 65535. Each name offered is the first free one after
// the last offered, so a name found taken when the file is named moves on to the next number.
SafeFile::NameChoice pictureNames(const char* prefix, const char* extension);

// "MovieDataNNN.mov" for N = 1, 2, 3 and so on, offered the same way.
SafeFile::NameChoice movieNames();

}  // namespace nikon
