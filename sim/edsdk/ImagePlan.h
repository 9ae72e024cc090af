// What one shot produces for an image quality setting: which files, of what kind and size.
#pragma once

#include <string>
#include <vector>

#include "edsdk/EdsApi.h"
#include "sim/edsdk/Card.h"

namespace edsdk_sim {

struct ImagePlan {
  FileKind kind;
  int width;
  int height;
  int jpegQuality;  // JPEG only
  std::string extension;
};

// Full-size pictures are 6000 x 4000, divided by `scaleDivisor`. The RAW file of a RAW+JPEG
// setting comes first. A value whose parts the camera does not know falls back to Large JPEG Fine.
std::vector<ImagePlan> planShot(EdsUInt32 imageQuality, int scaleDivisor);

}  // namespace edsdk_sim
