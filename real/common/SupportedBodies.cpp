// The rule that the launcher's choice of libraries and the libraries' own searches for bodies share.
#include "real/common/SupportedBodies.h"

#include <string>

namespace vendrasko::real {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// libgphoto2 names the driver by its module's file: ".../ptp2.so", or "ptp2" in a static build.
bool onPtpDriver(const CameraAbilities& abilities) {
  std::string_view library = abilities.library;
  size_t slash = library.rfind('/');
  std::string_view file = slash == std::string_view::npos ? library : library.substr(slash + 1);
  return startsWith(file, "ptp2");
}

}  // namespace

std::string_view brandName(Brand brand) { return brand == Brand::Canon ? "canon" : "nikon"; }

std::optional<Brand> supportedBrand(const CameraAbilities& abilities) {
  if (!onPtpDriver(abilities) || !(abilities.operations & GP_OPERATION_CAPTURE_IMAGE)) return std::nullopt;
  std::string_view model = abilities.model;
  // EOS bodies sold as "Digital Rebel" carry EOS in libgphoto2's name too ("Canon EOS Digital
  // Rebel"); the PowerShot bodies speak another Canon dialect that the Canon library does not.
  if (startsWith(model, "Canon EOS")) return Brand::Canon;
  // Compact Coolpix bodies (the P series among them) and action cameras lack the DSLR commands
  // (live view, movie, the focus area) the Nikon module uses.
  if (startsWith(model, "Nikon") && !startsWith(model, "Nikon P")) {
    for (std::string_view compact : {"Coolpix", "CoolPix", "KeyMission"})
      if (model.find(compact) != std::string_view::npos) return std::nullopt;
    return Brand::Nikon;
  }
  return std::nullopt;
}

}  // namespace vendrasko::real
