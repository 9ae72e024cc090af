// libgphoto2's lists are not made for use from two threads at once, and each body's worker opens
// its own camera: one lock guards them.
#include "real/common/GphotoBodies.h"

#include <fcntl.h>
#include <unistd.h>

#include <gphoto2/gphoto2-abilities-list.h>
#include <gphoto2/gphoto2-list.h>
#include <gphoto2/gphoto2-port-info-list.h>
#include <gphoto2/gphoto2-result.h>

#include <mutex>
#include <optional>

namespace vendrasko::real {
namespace {

// Either pointer may stay null after a failed load, so each caller checks the ones it needs:
// supportedModels works without the port list, while detection and newCamera need both.
struct Lists {
  CameraAbilitiesList* abilities = nullptr;
  GPPortInfoList* ports = nullptr;
  ~Lists() {
    if (abilities != nullptr) gp_abilities_list_free(abilities);
    if (ports != nullptr) gp_port_info_list_free(ports);
  }
};

std::mutex listsMutex;

// Under listsMutex.
Lists& lists() {
  static Lists loaded;
  static bool tried = false;
  // The flag is set before loading, so a failure is not retried: later calls get the same null
  // pointers for as long as the process runs.
  if (!tried) {
    tried = true;
    GPContext* context = gp_context_new();
    // A list that failed to load stays unset: every use of it then fails rather than finding nothing.
    if (gp_abilities_list_new(&loaded.abilities) == GP_OK && gp_abilities_list_load(loaded.abilities, context) < GP_OK) {
      gp_abilities_list_free(loaded.abilities);
      loaded.abilities = nullptr;
    }
    if (gp_port_info_list_new(&loaded.ports) == GP_OK && gp_port_info_list_load(loaded.ports) < GP_OK) {
      gp_port_info_list_free(loaded.ports);
      loaded.ports = nullptr;
    }
    gp_context_unref(context);
  }
  return loaded;
}

// Detection yields only a model name, but supportedBrand judges by driver and operations, so the
// name is looked up again in the driver list. The caller holds listsMutex.
std::optional<Brand> brandOfModel(CameraAbilitiesList* abilities, const char* model) {
  const int index = gp_abilities_list_lookup_model(abilities, model);
  CameraAbilities found;
  // Index 0 is a valid entry, since GP_OK is 0; only a negative index means the name was not
  // found.
  if (index < GP_OK || gp_abilities_list_get_abilities(abilities, index, &found) != GP_OK) return std::nullopt;
  return supportedBrand(found);
}

}  // namespace

std::string modelForPort(const std::string& port) {
  return port.rfind("ptpip:", 0) == 0 ? kNetworkModel : "USB PTP Class Camera";
}

bool detectSupportedBodies(std::vector<DetectedBody>& found) {
  std::lock_guard lock(listsMutex);
  Lists& loaded = lists();
  if (loaded.abilities == nullptr || loaded.ports == nullptr) return false;
  CameraList* detected = nullptr;
  if (gp_list_new(&detected) != GP_OK) return false;
  GPContext* context = gp_context_new();
  const bool scanned = gp_abilities_list_detect(loaded.abilities, loaded.ports, detected, context) == GP_OK;
  // A failed scan counts as zero entries, which skips the loop but still reaches the cleanup
  // below.
  for (int i = 0, count = scanned ? gp_list_count(detected) : 0; i < count; ++i) {
    const char* model = nullptr;
    const char* port = nullptr;
    gp_list_get_name(detected, i, &model);
    gp_list_get_value(detected, i, &port);
    if (model == nullptr || port == nullptr) continue;
    // The name and port pointers belong to the detected list, so they are copied into strings
    // before gp_list_free.
    if (const auto brand = brandOfModel(loaded.abilities, model)) found.push_back({*brand, {model, port}});
  }
  gp_context_unref(context);
  gp_list_free(detected);
  return scanned;
}

// Takes no lock itself: detectSupportedBodies locks listsMutex, which is not recursive. A failed
// scan and no matching body both give an empty vector.
std::vector<BodyAddress> detectBodies(Brand brand) {
  std::vector<DetectedBody> detected;
  detectSupportedBodies(detected);
  std::vector<BodyAddress> found;
  for (DetectedBody& body : detected) {
    if (body.brand == brand) found.push_back(std::move(body.address));
  }
  return found;
}

bool supportedModels(std::vector<SupportedModel>& models) {
  std::lock_guard lock(listsMutex);
  Lists& loaded = lists();
  if (loaded.abilities == nullptr) return false;
  for (int i = 0, count = gp_abilities_list_count(loaded.abilities); i < count; ++i) {
    CameraAbilities entry;
    if (gp_abilities_list_get_abilities(loaded.abilities, i, &entry) != GP_OK) continue;
    if (const auto brand = supportedBrand(entry)) models.push_back({*brand, entry.model});
  }
  return true;
}

int newCamera(const BodyAddress& address, Camera** camera) {
  std::lock_guard lock(listsMutex);
  Lists& loaded = lists();
  if (loaded.abilities == nullptr || loaded.ports == nullptr) return GP_ERROR_LIBRARY;
  // Without a model, GP_OK stands in for the index so the checks pass, and the abilities steps are
  // skipped.
  const bool byModel = !address.model.empty();
  const int model = byModel ? gp_abilities_list_lookup_model(loaded.abilities, address.model.c_str()) : GP_OK;
  const int port = gp_port_info_list_lookup_path(loaded.ports, address.port.c_str());
  if (model < GP_OK) return model;
  if (port < GP_OK) return port;
  CameraAbilities abilities;
  GPPortInfo info;
  int result = byModel ? gp_abilities_list_get_abilities(loaded.abilities, model, &abilities) : GP_OK;
  if (result >= GP_OK) result = gp_port_info_list_get_info(loaded.ports, port, &info);
  // The camera is made only after all lookups succeed, so an earlier failure leaves the caller's
  // pointer untouched.
  if (result >= GP_OK) result = gp_camera_new(camera);
  if (result < GP_OK) return result;
  if (byModel) result = gp_camera_set_abilities(*camera, abilities);
  if (result >= GP_OK) result = gp_camera_set_port_info(*camera, info);
  // The half-made camera is released and the pointer cleared, because Body::connect and endCamera
  // both take null to mean there is no camera.
  if (result < GP_OK) {
    gp_camera_unref(*camera);
    *camera = nullptr;
  }
  return result;
}

void endCamera(Camera*& camera, GPContext* context, bool initialised) {
  if (camera == nullptr) return;
  // This gives -1 when descriptor 0 is already closed; then nothing is put back.
  const int saved = ::dup(0);
  if (initialised) gp_camera_exit(camera, context);
  gp_camera_unref(camera);
  camera = nullptr;
  if (saved >= 0) {
    // Descriptor 0 is restored only if the exit closed it. For example, with the copy at 7, dup2
    // puts it back at 0 and 7 is then closed.
    if (::fcntl(0, F_GETFD) == -1) ::dup2(saved, 0);
    ::close(saved);
  }
}

}  // namespace vendrasko::real
