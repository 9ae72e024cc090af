// vendrasko-find-cameras: lists the Canon and Nikon bodies on USB that the real-camera libraries
// drive, one "brand<TAB>port<TAB>model" line each on standard output, and says on standard error,
// one plain line per body, what keeps a body from being opened. `--supported` lists every model
// libgphoto2 knows that the libraries drive instead. The launcher chooses its libraries from this.
#include "real/common/BodyAccess.h"
#include "real/common/SupportedBodies.h"

#include <gphoto2/gphoto2-camera.h>
#include <gphoto2/gphoto2-context.h>
#include <gphoto2/gphoto2-list.h>
#include <gphoto2/gphoto2-port-info-list.h>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace vendrasko::real;

namespace {

template <typename T, int (*Free)(T*)>
struct Freer {
  void operator()(T* object) const { Free(object); }
};
using AbilitiesList = std::unique_ptr<CameraAbilitiesList, Freer<CameraAbilitiesList, gp_abilities_list_free>>;
using PortList = std::unique_ptr<GPPortInfoList, Freer<GPPortInfoList, gp_port_info_list_free>>;
using NameList = std::unique_ptr<CameraList, Freer<CameraList, gp_list_free>>;

AbilitiesList loadAbilities(GPContext* context) {
  CameraAbilitiesList* list = nullptr;
  if (gp_abilities_list_new(&list) < 0) return nullptr;
  AbilitiesList owned(list);
  if (gp_abilities_list_load(list, context) < 0) return nullptr;
  return owned;
}

int listSupported(CameraAbilitiesList* abilities) {
  int count = gp_abilities_list_count(abilities);
  for (int i = 0; i < count; ++i) {
    CameraAbilities entry;
    if (gp_abilities_list_get_abilities(abilities, i, &entry) < 0) continue;
    if (auto brand = supportedBrand(entry)) std::printf("%s\t%s\n", brandName(*brand).data(), entry.model);
  }
  return 0;
}

int listAttached(CameraAbilitiesList* abilities, GPContext* context) {
  GPPortInfoList* rawPorts = nullptr;
  if (gp_port_info_list_new(&rawPorts) < 0) return 1;
  PortList ports(rawPorts);
  if (gp_port_info_list_load(rawPorts) < 0) return 1;
  CameraList* rawFound = nullptr;
  if (gp_list_new(&rawFound) < 0) return 1;
  NameList found(rawFound);
  if (gp_abilities_list_detect(abilities, rawPorts, rawFound, context) < 0) return 1;

  SystemRoots roots = systemRoots();
  for (int i = 0, n = gp_list_count(rawFound); i < n; ++i) {
    const char* model = nullptr;
    const char* port = nullptr;
    if (gp_list_get_name(rawFound, i, &model) < 0 || gp_list_get_value(rawFound, i, &port) < 0) continue;
    int index = gp_abilities_list_lookup_model(abilities, model);
    CameraAbilities entry;
    if (index < 0 || gp_abilities_list_get_abilities(abilities, index, &entry) < 0) continue;
    auto brand = supportedBrand(entry);
    if (!brand) continue;
    std::printf("%s\t%s\t%s\n", brandName(*brand).data(), port, model);
    std::string blocked = whatBlocksBody(roots, model, port);
    if (!blocked.empty()) std::fprintf(stderr, "%s\n", blocked.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool supported = argc == 2 && std::strcmp(argv[1], "--supported") == 0;
  if (argc > 2 || (argc == 2 && !supported)) {
    std::fprintf(stderr, "usage: vendrasko-find-cameras [--supported]\n");
    return 2;
  }
  GPContext* context = gp_context_new();
  AbilitiesList abilities = loadAbilities(context);
  int result = !abilities ? 1 : supported ? listSupported(abilities.get()) : listAttached(abilities.get(), context);
  gp_context_unref(context);
  if (result != 0) std::fprintf(stderr, "vendrasko-find-cameras: libgphoto2 could not list the cameras\n");
  return result;
}
