// One live-view frame: the JPEG libgphoto2 takes from the body's viewfinder data, with the
// coordinate system of the focus points.
#pragma once

#include "Library.h"

namespace realeds {

EdsError downloadEvfImage(CameraObject& camera, EvfImageObject& image);
EdsError readEvfProperty(EvfImageObject& image, EdsPropertyID id, EdsUInt32 size, EdsVoid* data);

}  // namespace realeds
