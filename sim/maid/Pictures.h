// The files a shot produces: JPEG pictures encoded from the rendered scene and NEF files in the
// body's own RAW format, plus thumbnails and raw RGB rows for line-data deliveries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/body/SimBody.h"

namespace maid_sim {

struct PictureFile {
  std::uint32_t fileDataType = 0;  // MaidFileDataType
  std::string extension;           // ".JPG", ".NEF"
  std::vector<std::uint8_t> bytes;
};

// Pixel size named by an image size text such as "6000x4000"; the largest size when unreadable.
struct PictureSize {
  int width = 6000;
  int height = 4000;
  static PictureSize parse(const std::string& text);
};

// Keeps no renderer, encoder or image between shots: a full-size picture's buffers are tens of
// megabytes each.
class PictureMaker {
 public:
  static constexpr int kThumbnailWidth = 160;
  static constexpr int kThumbnailHeight = 106;

  // The files of one shot for a compression text: a NEF when it names RAW, a JPEG when it names
  // JPEG (Basic, Normal or Fine set the quality), the NEF first when it names both, a fine JPEG
  // when it names neither.
  std::vector<PictureFile> shoot(const simbody::SceneState& scene, PictureSize size,
                                 const std::string& compression) const;
  std::vector<std::uint8_t> thumbnail(const simbody::SceneState& scene) const;
  simbody::RgbImage render(const simbody::SceneState& scene, PictureSize size) const;
};

}  // namespace maid_sim
