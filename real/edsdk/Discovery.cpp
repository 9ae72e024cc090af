#include "Discovery.h"

#include <cstdlib>

namespace realeds {

std::vector<BodyAddress> findBodies() {
  if (const char* port = std::getenv("VENDRASKO_CANON_PORT"); port != nullptr && port[0] != '\0') {
    // Another port named by hand (a USB one) leaves the model to libgphoto2's detection.
    const std::string named = port;
    return {BodyAddress{named.rfind("ptpip:", 0) == 0 ? vendrasko::real::modelForPort(named) : "", named}};
  }
  return vendrasko::real::detectBodies(vendrasko::real::Brand::Canon);
}

}  // namespace realeds
