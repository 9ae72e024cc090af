// The camera properties the program reads and sets, each reached through one libgphoto2
// setting, and their lists of allowed values.
#pragma once

#include "Library.h"

namespace realeds {

EdsError propertySize(CameraObject& camera, EdsPropertyID id, EdsDataType& type, EdsUInt32& size);
EdsError readProperty(CameraObject& camera, EdsPropertyID id, EdsUInt32 size, EdsVoid* data);
EdsError writeProperty(CameraObject& camera, EdsPropertyID id, EdsUInt32 size, const EdsVoid* data);
EdsError describeProperty(CameraObject& camera, EdsPropertyID id, EdsPropertyDesc& desc);

// The focus points libgphoto2 reports for the live view; false when the body reports none. On the
// body's worker.
bool readFocusInfo(Body& body, Camera* camera, GPContext* context, EdsFocusInfo& info);

}  // namespace realeds
