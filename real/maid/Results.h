// A libgphoto2 result as the MAID result the program already knows how to take.
#pragma once

#include <gphoto2/gphoto2-result.h>

#include <cstdint>

#include "Gphoto.h"
#include "maid/Maid.h"

namespace vnikon {

inline std::int32_t maidResult(int result) {
  if (result >= GP_OK) return resultNoError;
  if (meansDisconnected(result)) return resultMissingObject;
  switch (result) {
    case GP_ERROR_CAMERA_BUSY: return resultDeviceBusy;
    case GP_ERROR_NOT_SUPPORTED: return resultNotSupported;
    case GP_ERROR_NO_MEMORY: return resultOutOfMemory;
    case GP_ERROR_BAD_PARAMETERS: return resultValueOutOfBounds;
    default: return resultUnexpectedError;
  }
}

}  // namespace vnikon
