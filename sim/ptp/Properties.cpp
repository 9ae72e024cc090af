// Device property descriptions and values.
#include "sim/ptp/Properties.h"

#include <algorithm>

#include "sim/ptp/Codes.h"
#include "sim/ptp/Wire.h"

namespace ptpsim {
namespace {

// Holds device properties by code, encodes them for the client and checks what the client wants to
// set. Properties are built by the helpers at the end and put in with add(); describe() and
// encodeValue() then write them out through writeValue(), which sends an empty string or zero when
// a value's kind does not fit the data type. setFromClient() goes the other way: it decodes by the
// same data type, asks allows(), stores the value and tells the listener.
void writeValue(DataWriter& writer, std::uint16_t dataType, const PropValue& value) {
  if (dataType == dt::STR) {
    writer.string(std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string());
  } else {
    writer.integer(dataType, std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : 0);
  }
}

}  // namespace

// The kind is compared first, so for an integer property the range case can take the integer out
// without a further check.
bool Property::allows(const PropValue& value) const {
  if ((dataType == dt::STR) != std::holds_alternative<std::string>(value)) return false;
  switch (form) {
    // Compares whole variants, kind and value together. An empty list allows nothing.
    case Form::list: return std::find(values.begin(), values.end(), value) != values.end();
    case Form::range: {
      const std::int64_t v = std::get<std::int64_t>(value);
      // Steps count from the minimum, not from zero: with 100 to 200 in steps of 25, 150 passes
      // (50 % 25 is 0) and 160 does not (60 % 25 is 10). A step of zero or less allows every value
      // in the range and also avoids dividing by zero.
      return v >= minimum && v <= maximum && (step <= 0 || (v - minimum) % step == 0);
    }
    case Form::none: return true;
  }
  return false;
}

// A property already under this code is replaced, values and all, without a call to the listener.
void PropertyTable::add(Property property) { properties_[property.code] = std::move(property); }

// The pointer leads into the table itself. A write through it skips the checks of setFromClient(),
// and the writer has to call notifyChanged() itself.
Property* PropertyTable::find(std::uint16_t code) {
  auto it = properties_.find(code);
  return it == properties_.end() ? nullptr : &it->second;
}

const Property* PropertyTable::find(std::uint16_t code) const {
  auto it = properties_.find(code);
  return it == properties_.end() ? nullptr : &it->second;
}

// The map keeps its keys sorted, so the codes come out in ascending order.
std::vector<std::uint16_t> PropertyTable::codes() const {
  std::vector<std::uint16_t> codes;
  for (const auto& [code, property] : properties_) codes.push_back(code);
  return codes;
}

// The receiver reads the fields by position, so their order here is the format: factory value
// before current value, then the form and what belongs to it.
std::optional<std::vector<std::uint8_t>> PropertyTable::describe(std::uint16_t code) const {
  const Property* property = find(code);
  if (!property) return std::nullopt;
  DataWriter writer;
  writer.u16(property->code);
  writer.u16(property->dataType);
  writer.u8(property->settable ? 1 : 0);
  writeValue(writer, property->dataType, property->factory);
  writeValue(writer, property->dataType, property->current);
  // The enum's number itself goes on the wire, so Form's values must not be renumbered. Form::none
  // ends the description here.
  writer.u8(static_cast<std::uint32_t>(property->form));
  if (property->form == Property::Form::range) {
    writer.integer(property->dataType, property->minimum);
    writer.integer(property->dataType, property->maximum);
    writer.integer(property->dataType, property->step);
  } else if (property->form == Property::Form::list) {
    // The count comes first, in 16 bits, so the reader knows how many values follow.
    writer.u16(static_cast<std::uint32_t>(property->values.size()));
    for (const PropValue& value : property->values) writeValue(writer, property->dataType, value);
  }
  return writer.take();
}

std::optional<std::vector<std::uint8_t>> PropertyTable::encodeValue(std::uint16_t code) const {
  const Property* property = find(code);
  if (!property) return std::nullopt;
  DataWriter writer;
  writeValue(writer, property->dataType, property->current);
  return writer.take();
}

// Nothing in the property changes until every check has passed, so a refused request leaves the
// old value in place.
std::uint16_t PropertyTable::setFromClient(std::uint16_t code, const std::vector<std::uint8_t>& data) {
  Property* property = find(code);
  if (!property) return rc::DevicePropNotSupported;
  if (!property->settable) return rc::AccessDenied;
  DataReader reader(data);
  PropValue value;
  if (property->dataType == dt::STR) {
    value = reader.string();
  } else {
    value = reader.integer(property->dataType);
  }
  // The data must be used up exactly: three bytes for a 16-bit property leave one over and are
  // refused as a bad format, before the value is looked at.
  if (!reader.ok() || reader.remaining() != 0) return rc::InvalidDevicePropFormat;
  if (!property->allows(value)) return rc::InvalidDevicePropValue;
  const bool changed = property->current != value;
  property->current = value;
  // The value is stored first, so a listener that reads the table sees the new one. Setting the
  // same value again answers OK without a notification.
  if (changed) notifyChanged(code);
  return rc::OK;
}

// Gives 0 for an unknown code or a string property, which a caller cannot tell from a real zero.
std::int64_t PropertyTable::integer(std::uint16_t code) const {
  const Property* property = find(code);
  if (!property || !std::holds_alternative<std::int64_t>(property->current)) return 0;
  return std::get<std::int64_t>(property->current);
}

// Gives an empty string for an unknown code or an integer property.
std::string PropertyTable::text(std::uint16_t code) const {
  const Property* property = find(code);
  if (!property || !std::holds_alternative<std::string>(property->current)) return {};
  return std::get<std::string>(property->current);
}

// The starting value also becomes the factory value. It is not checked against the list.
Property listProperty(std::uint16_t code, std::uint16_t dataType, std::int64_t current,
                      const std::vector<std::int64_t>& values, bool settable) {
  Property property;
  property.code = code;
  property.dataType = dataType;
  property.settable = settable;
  property.factory = current;
  property.current = current;
  property.form = Property::Form::list;
  for (std::int64_t value : values) property.values.emplace_back(value);
  return property;
}

// Has no settable argument, so the property keeps the default and clients can set it.
Property textListProperty(std::uint16_t code, const std::string& current, const std::vector<std::string>& values) {
  Property property;
  property.code = code;
  property.dataType = dt::STR;
  property.factory = current;
  property.current = current;
  property.form = Property::Form::list;
  for (const std::string& value : values) property.values.emplace_back(value);
  return property;
}

// Pass a step of zero or less to have allows() test the two ends only; both ends are themselves
// allowed.
Property rangeProperty(std::uint16_t code, std::uint16_t dataType, std::int64_t current, std::int64_t minimum,
                       std::int64_t maximum, std::int64_t step, bool settable) {
  Property property;
  property.code = code;
  property.dataType = dataType;
  property.settable = settable;
  property.factory = current;
  property.current = current;
  property.form = Property::Form::range;
  property.minimum = minimum;
  property.maximum = maximum;
  property.step = step;
  return property;
}

}  // namespace ptpsim
