// vendrasko-find-cameras: lists the Canon and Nikon bodies on USB that the real-camera libraries
// drive, one "brand<TAB>port<TAB>model" line each on standard output, and says on standard error,
// one plain line per body, what keeps a body from being opened. `--supported` lists every model
// libgphoto2 knows that the libraries drive instead. The launcher chooses its libraries from this.
#include <cstdio>
#include <cstring>
#include <vector>

#include "real/common/BodyAccess.h"
#include "real/common/GphotoBodies.h"
#include "real/common/SupportedBodies.h"

using namespace vendrasko::real;

namespace {

int listSupported() {
  std::vector<SupportedModel> models;
  if (!supportedModels(models)) return 1;
  for (const SupportedModel& entry : models) std::printf("%s\t%s\n", brandName(entry.brand).data(), entry.model.c_str());
  return 0;
}

int listAttached() {
  std::vector<DetectedBody> bodies;
  if (!detectSupportedBodies(bodies)) return 1;
  const SystemRoots roots = systemRoots();
  for (const DetectedBody& body : bodies) {
    const BodyAddress& address = body.address;
    std::printf("%s\t%s\t%s\n", brandName(body.brand).data(), address.port.c_str(), address.model.c_str());
    const std::string blocked = whatBlocksBody(roots, address.model, address.port);
    if (!blocked.empty()) std::fprintf(stderr, "%s\n", blocked.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool supported = argc == 2 && std::strcmp(argv[1], "--supported") == 0;
  if (argc > 2 || (argc == 2 && !supported)) {
    std::fprintf(stderr, "usage: vendrasko-find-cameras [--supported]\n");
    return 2;
  }
  const int result = supported ? listSupported() : listAttached();
  if (result != 0) std::fprintf(stderr, "vendrasko-find-cameras: libgphoto2 could not list the cameras\n");
  return result;
}
