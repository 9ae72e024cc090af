// The focus points as libgphoto2 writes the body's FocusInfoEx out as text, read back into the
// interface's focus information record.
#pragma once

#include <string>

#include "edsdk/EdsApi.h"

namespace realeds {

// "eosversion=..,size=WxH,size2=..,points={{x,y,w,h},..},select={i,..},unknown={..}": the point
// rectangles are centred on the sensor's middle in a WxH system. Which points are in focus is not
// in the text; the selected points are taken as the ones the body focused on (not clear if real
// bodies select the in-focus points, or the points the user picked).
// False when the text has no coordinate system or no point list; points beyond the record's
// 600 are left out.
bool parseFocusInfo(const std::string& text, EdsFocusInfo& info);

}  // namespace realeds
