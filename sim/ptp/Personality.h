// How a camera personality plugs into the PTP body core.
//
// The core (Core.h) owns everything a PTP responder has whatever the maker: the PTP/IP
// transport, the session, the storages and objects, the property table, the PTP/IP event
// connection, the faults and the record of every operation. A personality says what kind of
// camera it is and adds the maker's behaviour:
//
//   1. describe()  - the device info's vendor extension, events, formats and manufacturer.
//   2. install()   - called once at start, under the core's lock: fill core.properties() and
//                    core.objects() (storages, folders), and add or replace handlers in the
//                    operation table. The core has already put the generic operations there
//                    (device info, session, storages, objects, partial reads, delete, the three
//                    property operations); a personality adds its vendor operations and may
//                    wrap a generic one. The device info lists exactly the table's codes.
//   3. the hooks below, each called under the core's lock.
//
// Handlers run on the server thread under the core's lock; they never block (a body that is
// busy answers DeviceBusy, and time passes through the core's clock and tick()). A handler
// that needs the core keeps the Core& it got in install(). New personalities register in
// makePersonality() (PtpBody.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/ptp/Operation.h"

namespace ptpsim {

class Core;

struct DeviceDescription {
  std::uint32_t vendorExtensionId = 0;
  std::uint16_t vendorExtensionVersion = 100;
  std::string vendorExtensionDesc;
  std::uint16_t functionalMode = 0;
  std::vector<std::uint16_t> events;
  std::vector<std::uint16_t> captureFormats;
  std::vector<std::uint16_t> imageFormats;
  std::string manufacturer;
  std::string deviceVersion;
};

class Personality {
 public:
  virtual ~Personality() = default;
  virtual DeviceDescription describe() const = 0;
  virtual void install(Core& core, OperationTable& operations) = 0;

  // The property codes the device info lists; a maker may keep some for a vendor query.
  virtual std::vector<std::uint16_t> listedProperties(const std::vector<std::uint16_t>& all) const { return all; }
  // A session opened or ended (CloseSession, the connection dropped, the camera removed):
  // put the body back as a freshly connected one would be (live view off, nothing pending).
  virtual void sessionOpened() {}
  virtual void sessionEnded() {}
  // Called about every 10 ms while a client is connected, and before each operation: let
  // time-driven work finish (an exposure, a movie being recorded).
  virtual void tick() {}
  // Called WITHOUT the core's lock by the test controls before they read what the body holds:
  // work the body finishes by itself, off the server thread (a picture being made), is done
  // when it returns.
  virtual void settle() {}
};

}  // namespace ptpsim
