// The PTP body core: session, generic operations, objects, properties, events, faults and the
// record of what a client did, around a personality (Personality.h). The server (Server.h)
// feeds it requests; the test controls (PtpBody.h) reach it under the same lock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/body/SimBody.h"
#include "sim/ptp/Faults.h"
#include "sim/ptp/Objects.h"
#include "sim/ptp/Operation.h"
#include "sim/ptp/Personality.h"
#include "sim/ptp/Properties.h"

namespace ptpsim {

struct OperationRecord {
  std::uint16_t code = 0;
  std::vector<std::uint32_t> params;
  std::uint64_t micros = 0;     // body clock when it arrived
  std::uint16_t response = 0;   // what was answered (0: none, a fault dropped or stalled it)
};

struct PendingEvent {
  std::uint16_t code = 0;
  std::vector<std::uint32_t> params;
};

// What the server does with a request, besides the reply.
struct Dispatched {
  Reply reply;
  std::optional<Fault> fault;  // a respond fault is already folded into the reply
};

class Core {
 public:
  struct Options {
    std::string model;
    std::string serial;
    bool paced = true;
    std::string cardFolder;    // where the card's files are mirrored; empty: memory only
    std::uint64_t seed = 1;
  };

  Core(std::unique_ptr<Personality> personality, Options options, const simbody::Clock& clock);
  ~Core();

  // The lock every caller holds while touching the body (server thread and test controls).
  std::mutex& mutex() { return mutex_; }

  // Runs a request: the record, the session rule, the faults, then the handler.
  Dispatched dispatch(const Request& request);
  void tick();
  // The connection ended (client gone, camera removed): the session ends with it.
  void connectionEnded();

  // ---- for personalities ----
  PropertyTable& properties() { return properties_; }
  ObjectStore& objects() { return objects_; }
  const simbody::Clock& clock() const { return clock_; }
  std::uint64_t now() const { return clock_.nowMicros(); }
  bool paced() const { return options_.paced; }
  void setPaced(bool paced) { options_.paced = paced; }
  bool sessionOpen() const { return sessionOpen_; }
  const std::string& model() const { return options_.model; }
  const std::string& serial() const { return options_.serial; }
  void setModel(std::string model) { options_.model = std::move(model); }
  void setSerial(std::string serial) { options_.serial = std::move(serial); }
  simbody::Random& random() { return random_; }
  simbody::SceneRenderer& renderer() { return renderer_; }
  simbody::JpegEncoder& encoder() { return encoder_; }
  // Busy until the clock reaches `micros` (an exposure, focusing): DeviceReady and captures
  // answer DeviceBusy meanwhile.
  void busyUntil(std::uint64_t micros) { busyUntil_ = std::max(busyUntil_, micros); }
  bool busy() const { return now() < busyUntil_; }
  void clearBusy() { busyUntil_ = 0; }
  // An event for the PTP/IP event connection.
  void postEvent(std::uint16_t code, std::vector<std::uint32_t> params = {});
  // Adds a file to the card's picture folder (and the card folder on disk, when there is one).
  std::uint32_t addToCard(const std::string& name, std::uint16_t format, Bytes bytes, std::uint32_t width,
                          std::uint32_t height);
  // The card's storage and picture folder, made by the personality in install().
  void setCard(std::uint32_t storageId, std::uint32_t pictureFolder);
  std::uint32_t cardStorage() const { return cardStorage_; }
  // The capture date text of now ("YYYYMMDDThhmmss", body clock from a fixed day).
  std::string dateText() const;

  // ---- for the server and the test controls ----
  std::vector<PendingEvent> takeEvents();
  Faults& faults() { return faults_; }
  std::vector<OperationRecord> records() const { return records_; }
  void clearRecords() { records_.clear(); }
  const std::string& cardFolder() const { return options_.cardFolder; }
  Personality& personality() { return *personality_; }

 private:
  void installGeneric(OperationTable& operations);
  void loadCardFolder();
  void endSession();
  std::vector<std::uint8_t> deviceInfo() const;

  std::mutex mutex_;
  std::unique_ptr<Personality> personality_;
  Options options_;
  const simbody::Clock& clock_;
  OperationTable operations_;
  PropertyTable properties_;
  ObjectStore objects_;
  Faults faults_;
  std::vector<OperationRecord> records_;
  std::deque<PendingEvent> events_;
  simbody::Random random_;
  simbody::SceneRenderer renderer_;
  simbody::JpegEncoder encoder_;
  bool sessionOpen_ = false;
  std::uint32_t sessionId_ = 0;
  std::uint64_t busyUntil_ = 0;
  std::uint32_t cardStorage_ = 0;
  std::uint32_t pictureFolder_ = 0;
};

}  // namespace ptpsim
