// Files on the body: their facts, their download into a stream in pieces, and their removal.
#pragma once

#include "Library.h"

namespace realeds {

EdsError itemInfo(DirectoryItemObject& item, EdsDirectoryItemInfo& info);
EdsError download(DirectoryItemObject& item, EdsUInt64 size, StreamObject& stream);
EdsError downloadComplete(DirectoryItemObject& item);
EdsError removeItem(DirectoryItemObject& item);

}  // namespace realeds
