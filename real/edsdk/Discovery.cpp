#include "Discovery.h"

#include "common/SupportedBodies.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace realeds {
namespace {

// Loading the drivers' abilities and the ports is slow (every driver is opened): once.
struct Lists {
  CameraAbilitiesList* abilities = nullptr;
  GPPortInfoList* ports = nullptr;
};

Lists& lists() {
  static std::once_flag loaded;
  static Lists shared;
  std::call_once(loaded, [] {
    GPContext* context = gp_context_new();
    if (gp_abilities_list_new(&shared.abilities) == GP_OK) gp_abilities_list_load(shared.abilities, context);
    if (gp_port_info_list_new(&shared.ports) == GP_OK) gp_port_info_list_load(shared.ports);
    gp_context_unref(context);
  });
  return shared;
}

std::mutex listsMutex;  // libgphoto2's lists are not made for use from two threads at once

}  // namespace

std::vector<FoundBody> findBodies() {
  if (const char* port = std::getenv("VENDRASKO_CANON_PORT"); port != nullptr && port[0] != '\0') {
    return {FoundBody{port, std::strncmp(port, "ptpip:", 6) == 0 ? kNetworkModel : ""}};
  }
  std::vector<FoundBody> found;
  std::lock_guard lock(listsMutex);
  Lists& shared = lists();
  if (shared.abilities == nullptr || shared.ports == nullptr) return found;
  CameraList* detected = nullptr;
  if (gp_list_new(&detected) != GP_OK) return found;
  GPContext* context = gp_context_new();
  if (gp_abilities_list_detect(shared.abilities, shared.ports, detected, context) == GP_OK) {
    for (int i = 0; i < gp_list_count(detected); ++i) {
      const char* model = nullptr;
      const char* port = nullptr;
      gp_list_get_name(detected, i, &model);
      gp_list_get_value(detected, i, &port);
      if (model == nullptr || port == nullptr || std::strncmp(port, "usb:", 4) != 0) continue;
      // Only the Canon bodies this library drives are ours; the Nikon ones belong to the module.
      const int index = gp_abilities_list_lookup_model(shared.abilities, model);
      CameraAbilities abilities;
      if (index < GP_OK || gp_abilities_list_get_abilities(shared.abilities, index, &abilities) < GP_OK) continue;
      if (vendrasko::real::supportedBrand(abilities) == vendrasko::real::Brand::Canon) found.push_back({port, model});
    }
  }
  gp_context_unref(context);
  gp_list_free(detected);
  return found;
}

int newCamera(const std::string& port, const std::string& model, Camera** camera) {
  std::lock_guard lock(listsMutex);
  Lists& shared = lists();
  if (shared.abilities == nullptr || shared.ports == nullptr) return GP_ERROR_MODEL_NOT_FOUND;
  int result = gp_camera_new(camera);
  if (result < GP_OK) return result;
  if (!model.empty()) {
    const int index = gp_abilities_list_lookup_model(shared.abilities, model.c_str());
    CameraAbilities abilities;
    if (index >= GP_OK && gp_abilities_list_get_abilities(shared.abilities, index, &abilities) == GP_OK) {
      gp_camera_set_abilities(*camera, abilities);
    }
  }
  const int portIndex = gp_port_info_list_lookup_path(shared.ports, port.c_str());
  GPPortInfo info;
  if (portIndex < GP_OK || gp_port_info_list_get_info(shared.ports, portIndex, &info) != GP_OK) {
    gp_camera_unref(*camera);
    *camera = nullptr;
    return portIndex < GP_OK ? portIndex : GP_ERROR_UNKNOWN_PORT;
  }
  result = gp_camera_set_port_info(*camera, info);
  if (result < GP_OK) {
    gp_camera_unref(*camera);
    *camera = nullptr;
  }
  return result;
}

}  // namespace realeds
