// Finds the process that holds a camera's USB device node through /proc/*/fd, and a device node
// this user may not open, and words each as one line with the one command that helps.
#include "real/common/BodyAccess.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <fstream>
#include <optional>

namespace vendrasko::real {
namespace {

struct Holder {
  std::string pid;
  std::string command;
};

bool isNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string readLink(const std::string& path) {
  char target[PATH_MAX];
  ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  if (length <= 0) return {};
  return std::string(target, static_cast<size_t>(length));
}

std::string commandOf(const SystemRoots& roots, const std::string& pid) {
  std::ifstream file(roots.proc + "/" + pid + "/comm");
  std::string command;
  std::getline(file, command);
  return command;
}

bool holdsNode(const SystemRoots& roots, const std::string& pid, const std::string& node) {
  std::string fdFolder = roots.proc + "/" + pid + "/fd";
  DIR* dir = opendir(fdFolder.c_str());
  if (!dir) return false;  // another user's process, or one that just ended
  bool holds = false;
  while (dirent* entry = readdir(dir)) {
    if (isNumber(entry->d_name) && readLink(fdFolder + "/" + entry->d_name) == node) {
      holds = true;
      break;
    }
  }
  closedir(dir);
  return holds;
}

std::optional<Holder> findHolder(const SystemRoots& roots, const std::string& node) {
  DIR* dir = opendir(roots.proc.c_str());
  if (!dir) return std::nullopt;
  const std::string self = std::to_string(getpid());
  std::optional<Holder> holder;
  while (dirent* entry = readdir(dir)) {
    std::string pid = entry->d_name;
    if (!isNumber(pid) || pid == self) continue;
    if (holdsNode(roots, pid, node)) {
      holder = Holder{pid, commandOf(roots, pid)};
      break;
    }
  }
  closedir(dir);
  return holder;
}

std::string freeingAdvice(const Holder& holder) {
  // The kernel cuts a command name to 15 characters: "gvfs-gphoto2-volume-monitor" reads
  // "gvfs-gphoto2-vo". Its mounts of the gphoto2 kind are what hold a camera.
  if (holder.command.rfind("gvfs-gphoto2", 0) == 0 || holder.command.rfind("gvfsd-gphoto2", 0) == 0)
    return "the desktop's photo importer (" + holder.command + ", process " + holder.pid +
           ") holds it; free it with: gio mount -s gphoto2";
  return holder.command + " (process " + holder.pid + ") holds it; quit that program, or free it with: kill " +
         holder.pid;
}

}  // namespace

SystemRoots systemRoots() {
  SystemRoots roots;
  roots.mayUseNode = [](const std::string& node) { return access(node.c_str(), R_OK | W_OK) == 0; };
  return roots;
}

std::string usbDeviceNode(std::string_view devRoot, std::string_view port) {
  // libgphoto2 names a USB body "usb:BUS,DEVICE", both three-digit numbers.
  constexpr std::string_view prefix = "usb:";
  if (port.substr(0, prefix.size()) != prefix) return {};
  std::string_view numbers = port.substr(prefix.size());
  size_t comma = numbers.find(',');
  if (comma == std::string_view::npos) return {};
  std::string_view bus = numbers.substr(0, comma), device = numbers.substr(comma + 1);
  if (bus.size() != 3 || device.size() != 3 || !isNumber(bus) || !isNumber(device)) return {};
  return std::string(devRoot) + "/bus/usb/" + std::string(bus) + "/" + std::string(device);
}

std::string whatBlocksBody(const SystemRoots& roots, std::string_view model, std::string_view port) {
  std::string node = usbDeviceNode(roots.dev, port);
  if (node.empty()) return {};
  std::string body = std::string(model) + " (" + std::string(port) + ")";
  // A descriptor names the real node, whatever root the tables are read from.
  if (auto holder = findHolder(roots, usbDeviceNode("/dev", port)))
    return "The " + body + " cannot be used: " + freeingAdvice(*holder) + ", then start again.";
  if (roots.mayUseNode && !roots.mayUseNode(node))
    return "The " + body + " cannot be used: you have no permission for " + node +
           "; add yourself to the plugdev group (sudo adduser $USER plugdev), log in again and plug the camera in "
           "again.";
  return {};
}

}  // namespace vendrasko::real
