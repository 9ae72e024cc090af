// What keeps a camera body on USB from being opened: another program holding its device, or no
// permission for it. Read from the system's own tables, so the answer names the holder and the one
// thing the user can do; nothing is freed or changed here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vendrasko::real {

// Where the system's tables are read from; tests point them at a scratch tree.
struct SystemRoots {
  std::string proc = "/proc";
  std::string dev = "/dev";
  // Whether this process may read and write a device node (access(2) by default; as root every
  // node passes, so tests of the refusal inject their own answer).
  std::function<bool(const std::string& node)> mayUseNode;
};

SystemRoots systemRoots();

// The device node behind a libgphoto2 USB port ("usb:001,004" -> "/dev/bus/usb/001/004" under the
// device root), empty for a port that is not a numbered USB port.
std::string usbDeviceNode(std::string_view devRoot, std::string_view port);

// One plain line saying what blocks the body `model` on `port`, or empty when nothing seen blocks
// it. Only processes whose open files this user may read are seen (a desktop's photo importer runs
// as the user, so it is).
std::string whatBlocksBody(const SystemRoots& roots, std::string_view model, std::string_view port);

}  // namespace vendrasko::real
