// The body's construction and its test controls.
#include "sim/ptp/PtpBody.h"

#include <algorithm>

#include "sim/ptp/Codes.h"
#include "sim/ptp/Personalities.h"
#include "sim/ptp/Server.h"

namespace ptpsim {

// Assembles a simulated camera body and gives tests their controls over it. The constructor picks
// the personality, hands it to the core together with the options and a clock, and starts the
// server on that core. The controls then reach the core through withCore() or under its mutex,
// while those for the connection go to the server. What the queries return are copies, so a test
// can keep them while the server thread goes on working.
PtpBody::PtpBody(BodyOptions options) {
  std::unique_ptr<Personality> personality =
      options.model == Model::nikon ? makeNikonPersonality() : makeCanonPersonality();
  // A real clock is made only when the caller brings none. It has to exist before the core is
  // built, since the core is given whichever clock applies.
  if (!options.clock) ownClock_ = std::make_unique<simbody::RealClock>();
  Core::Options coreOptions;
  coreOptions.model = options.modelName;
  coreOptions.serial = options.serial;
  coreOptions.paced = options.paced;
  coreOptions.cardFolder = options.cardFolder;
  coreOptions.seed = options.seed;
  core_ = std::make_unique<Core>(std::move(personality), std::move(coreOptions),
                                 options.clock ? *options.clock : *ownClock_);
  // The server is built on the core, so it comes last here and goes first in the destructor.
  server_ = std::make_unique<Server>(*core_, options.port);
}

PtpBody::~PtpBody() {
  server_.reset();  // the server thread ends before the core goes
}

std::uint16_t PtpBody::port() const { return server_->port(); }

// The port appears twice in the path: for port 5000 it ends in ":5000:5000".
std::string PtpBody::portPath() const {
  const std::string port = std::to_string(server_->port());
  return "ptpip:127.0.0.1:" + port + ":" + port;
}

void PtpBody::setModelName(const std::string& name) {
  withCore([&](Core& core) { core.setModel(name); });
}

void PtpBody::setSerial(const std::string& serial) {
  withCore([&](Core& core) { core.setSerial(serial); });
}

// Goes through setPropertyValue(), so the listener hears of a change. A body without this property
// is left as it was, and percent is not checked against a range.
void PtpBody::setBattery(int percent) { setPropertyValue(prop::BatteryLevel, std::int64_t{percent}); }

void PtpBody::setPaced(bool paced) {
  withCore([&](Core& core) { core.setPaced(paced); });
}

// Only the value's kind is checked. Unlike a client, a test can set a read-only property or a
// value outside the allowed list or range. True means the property holds the value now, even if it
// did before.
bool PtpBody::setPropertyValue(std::uint16_t code, const PropValue& value) {
  return withCore([&](Core& core) {
    Property* property = core.properties().find(code);
    if (!property || (property->dataType == dt::STR) != std::holds_alternative<std::string>(value)) return false;
    const bool changed = property->current != value;
    property->current = value;
    // Comes after the assignment, so the listener finds the new value in the table.
    if (changed) core.properties().notifyChanged(code);
    return true;
  });
}

// Turns a range property into a list one, after which describe() sends the list instead of the
// limits. The current value stays even if the new list lacks it, and the listener is not called.
bool PtpBody::setPropertyList(std::uint16_t code, const std::vector<PropValue>& values) {
  return withCore([&](Core& core) {
    Property* property = core.properties().find(code);
    if (!property) return false;
    property->form = Property::Form::list;
    property->values = values;
    return true;
  });
}

// property() does the locking, so none is taken here.
std::optional<PropValue> PtpBody::propertyValue(std::uint16_t code) const {
  auto found = property(code);
  return found ? std::optional<PropValue>(found->current) : std::nullopt;
}

// The copy is made while the lock is held. A pointer into the table would let the caller read a
// value that the server thread may be changing.
std::optional<Property> PtpBody::property(std::uint16_t code) const {
  std::lock_guard lock(core_->mutex());
  const Property* property = core_->properties().find(code);
  return property ? std::optional<Property>(*property) : std::nullopt;
}

void PtpBody::setFault(std::uint16_t operation, const Fault& fault) {
  withCore([&](Core& core) { core.faults().set(operation, fault); });
}

void PtpBody::clearFaults() {
  withCore([](Core& core) { core.faults().clear(); });
}

void PtpBody::remove() { server_->remove(); }
void PtpBody::attach() { server_->attach(); }
bool PtpBody::connected() const { return server_->connected(); }

std::vector<OperationRecord> PtpBody::operations() const {
  std::lock_guard lock(core_->mutex());
  return core_->records();
}

void PtpBody::clearOperations() {
  withCore([](Core& core) { core.clearRecords(); });
}

// settle() must come before the lock, because a personality expects to be called without it.
// Pictures still being made are then finished and included.
std::vector<StoredObject> PtpBody::objects() const {
  core_->personality().settle();
  std::lock_guard lock(core_->mutex());
  return core_->objects().all();
}

// Differs from objects() in that files deleted since are still listed. It settles first for the
// same reason.
std::vector<StoredObject> PtpBody::madeFiles() const {
  core_->personality().settle();
  std::lock_guard lock(core_->mutex());
  return core_->objects().history();
}

}  // namespace ptpsim
