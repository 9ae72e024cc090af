// Encoding the rendered scene into the files of a shot.
#include "sim/maid/Pictures.h"

#include <cstdio>

namespace maid_sim {
namespace {

int jpegQuality(const std::string& compression) {
  if (compression.find("Basic") != std::string::npos) return 60;
  if (compression.find("Normal") != std::string::npos) return 80;
  return 92;
}

}  // namespace

PictureSize PictureSize::parse(const std::string& text) {
  int width = 0;
  int height = 0;
  if (std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 && width > 0 && height > 0 && width <= 16384 &&
      height <= 16384) {
    return {width, height};
  }
  return {};
}

simbody::RgbImage PictureMaker::render(const simbody::SceneState& scene, PictureSize size) const {
  simbody::SceneRenderer renderer;
  simbody::RgbImage image;
  renderer.render(scene, size.width, size.height, image);
  return image;
}

std::vector<PictureFile> PictureMaker::shoot(const simbody::SceneState& scene, PictureSize size,
                                             const std::string& compression) const {
  const bool raw = compression.find("RAW") != std::string::npos;
  const bool jpeg = compression.find("JPEG") != std::string::npos || !raw;
  const simbody::RgbImage image = render(scene, size);
  std::vector<PictureFile> files;
  // RAW + JPEG makes two files, the NEF first. Whether a real camera lists them as two items,
  // and in which order, is not known.
  if (raw) files.push_back({4, ".NEF", simbody::makeRawFile(image, scene.model)});
  if (jpeg) {
    PictureFile file{1, ".JPG", {}};
    simbody::JpegEncoder encoder;
    encoder.encode(image, jpegQuality(compression), file.bytes);
    files.push_back(std::move(file));
  }
  return files;
}

std::vector<std::uint8_t> PictureMaker::thumbnail(const simbody::SceneState& scene) const {
  simbody::RgbImage small;
  simbody::renderScene(scene, kThumbnailWidth, kThumbnailHeight, small);
  std::vector<std::uint8_t> bytes;
  simbody::JpegEncoder encoder;
  encoder.encode(small, 75, bytes);
  return bytes;
}

}  // namespace maid_sim
