// A simulated camera body that speaks PTP/IP on 127.0.0.1, and its test controls. Construct one
// and it listens; hand libgphoto2 portPath() ("ptpip:127.0.0.1:PORT:PORT") with HOME pointed at
// a scratch folder (libgphoto2 keeps its PTP/IP GUID under $HOME). It serves one client after
// another until it is destroyed. Two bodies in one process share nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/body/SimBody.h"
#include "sim/ptp/Core.h"
#include "sim/ptp/Faults.h"
#include "sim/ptp/Properties.h"

namespace ptpsim {

class Server;

enum class Model { nikon, canon };

struct BodyOptions {
  Model model = Model::nikon;
  std::uint16_t port = 0;          // 0: any free port
  std::string cardFolder;          // the card's files mirrored on disk; empty: memory only
  bool paced = true;               // camera-like timing; tests turn it off
  std::string modelName;           // empty: the personality's own
  std::string serial;              // empty: the personality's own
  std::uint64_t seed = 1;
  const simbody::Clock* clock = nullptr;  // null: the body's own real clock
};

class PtpBody {
 public:
  // Listening when constructed; throws std::runtime_error when the port cannot be had or the
  // personality is not built.
  explicit PtpBody(BodyOptions options);
  ~PtpBody();
  PtpBody(const PtpBody&) = delete;
  PtpBody& operator=(const PtpBody&) = delete;

  std::uint16_t port() const;
  std::string portPath() const;

  // ---- test controls ----
  void setModelName(const std::string& name);
  void setSerial(const std::string& serial);
  void setBattery(int percent);
  void setPaced(bool paced);
  // The current value, set as it is (a test may set what a client could not); false for an
  // unknown code or a value of the wrong kind. A change is reported as a real one would be.
  bool setPropertyValue(std::uint16_t code, const PropValue& value);
  // The allowed values; the current value stays as it is.
  bool setPropertyList(std::uint16_t code, const std::vector<PropValue>& values);
  std::optional<PropValue> propertyValue(std::uint16_t code) const;
  std::optional<Property> property(std::uint16_t code) const;

  void setFault(std::uint16_t operation, const Fault& fault);
  void clearFaults();

  // Unplugs the camera: the connection drops at once, new ones fail until attach().
  void remove();
  void attach();
  bool connected() const;

  // Every operation received, in order, with its parameters and the body clock's time.
  std::vector<OperationRecord> operations() const;
  void clearOperations();
  // What the body holds now: folders and files on its storages and in its memory.
  std::vector<StoredObject> objects() const;
  // Every file the body made or was given, in order, those deleted or fetched from memory
  // included.
  std::vector<StoredObject> madeFiles() const;

  // Runs `work` on the core under its lock: for a personality's own controls.
  template <typename Work>
  auto withCore(Work&& work) {
    std::lock_guard lock(core_->mutex());
    return work(*core_);
  }

 private:
  std::unique_ptr<simbody::RealClock> ownClock_;
  std::unique_ptr<Core> core_;
  std::unique_ptr<Server> server_;
};

}  // namespace ptpsim
