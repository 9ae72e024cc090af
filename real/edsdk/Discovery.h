// Finding the Canon bodies: the port named in VENDRASKO_CANON_PORT (a body on the network, or
// the simulated one in tests), else the Canon cameras libgphoto2 detects on USB.
#pragma once

#include <gphoto2/gphoto2.h>

#include <string>
#include <vector>

namespace realeds {

// The model libgphoto2 lists for a PTP camera reached over the network.
inline constexpr const char* kNetworkModel = "PTP/IP Camera";

struct FoundBody {
  std::string port;   // libgphoto2's port path: "usb:001,007", "ptpip:127.0.0.1:15740:15740"
  std::string model;  // libgphoto2's model name for it
};

std::vector<FoundBody> findBodies();

// A libgphoto2 camera for `port` with the abilities of `model`, not yet initialised.
int newCamera(const std::string& port, const std::string& model, Camera** camera);

}  // namespace realeds
