// libgphoto2's driver and port lists, loaded once and kept while the library is loaded (loading
// them opens every driver, far too slow to repeat per body), the bodies of one brand libgphoto2
// detects on USB, and making and ending a libgphoto2 camera for one of them.
#pragma once

#include <gphoto2/gphoto2-camera.h>

#include <string>
#include <vector>

#include "real/common/SupportedBodies.h"

namespace vendrasko::real {

// A body libgphoto2 can open: the driver's model name and the port path ("usb:001,007",
// "ptpip:127.0.0.1:15740:15740").
struct BodyAddress {
  std::string model;
  std::string port;
};

// The model libgphoto2 lists for a PTP camera reached over the network.
inline constexpr const char* kNetworkModel = "PTP/IP Camera";

// libgphoto2's model for a body on a port named by hand: a network port is a PTP/IP camera, any
// other a generic PTP camera.
std::string modelForPort(const std::string& port);

// A body on USB that one of the real libraries drives.
struct DetectedBody {
  Brand brand;
  BodyAddress address;
};

// Every body the real libraries drive that libgphoto2 detects on USB, in the order found; false
// when libgphoto2 could not load its lists or scan its ports.
bool detectSupportedBodies(std::vector<DetectedBody>& found);

// The bodies of `brand` that libgphoto2 detects on USB, in the order found.
std::vector<BodyAddress> detectBodies(Brand brand);

// A model libgphoto2 knows that the real libraries drive.
struct SupportedModel {
  Brand brand;
  std::string model;
};

// Every such model, in libgphoto2's order; false when its driver list could not be loaded.
bool supportedModels(std::vector<SupportedModel>& models);

// A new libgphoto2 camera for the body at `address`, not yet initialised; a libgphoto2 result. With
// no model, libgphoto2 finds the driver from the port when the camera is initialised.
int newCamera(const BodyAddress& address, Camera** camera);

// Exits the camera when `initialised` and frees it. libgphoto2 2.5.30 closes descriptor 0 when a
// network camera exits (a socket it never opened is left at 0): the program's standard input, or
// whatever file took that number, would go, so what was there is put back.
void endCamera(Camera*& camera, GPContext* context, bool initialised);

}  // namespace vendrasko::real
