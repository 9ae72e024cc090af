// The camera commands: take a picture, the shutter button, the live-view focusing cycle.
#pragma once

#include "Library.h"

namespace realeds {

EdsError sendCommand(CameraObject& camera, EdsCameraCommand command, EdsInt32 param);

}  // namespace realeds
