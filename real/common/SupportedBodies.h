// Which camera bodies libgphoto2 knows that the real-camera libraries drive: Canon EOS and Nikon
// DSLR and mirrorless bodies on libgphoto2's PTP driver that it can release remotely.
#pragma once

#include <gphoto2/gphoto2-abilities-list.h>

#include <optional>
#include <string_view>

namespace vendrasko::real {

enum class Brand { Canon, Nikon };

std::string_view brandName(Brand brand);  // "canon", "nikon"

// The brand of a body the real libraries drive, or nothing for any other body.
std::optional<Brand> supportedBrand(const CameraAbilities& abilities);

}  // namespace vendrasko::real
