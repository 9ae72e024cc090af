// Device properties: each one's data type, whether it can be set, its value and its allowed
// values (a list or a range), encoded as PTP's property description and value, and checked when
// a client sets it. A personality fills the table; the core answers the three property operations.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ptpsim {

// An integer property's value, or a string property's.
using PropValue = std::variant<std::int64_t, std::string>;

struct Property {
  enum class Form : std::uint8_t { none = 0, range = 1, list = 2 };
  std::uint16_t code = 0;
  std::uint16_t dataType = 0;
  bool settable = true;
  PropValue factory = std::int64_t{0};
  PropValue current = std::int64_t{0};
  Form form = Form::none;
  std::vector<PropValue> values;         // Form::list
  std::int64_t minimum = 0, maximum = 0, step = 1;  // Form::range

  // Whether `value` is allowed: its kind matches the type and it is in the list or range.
  bool allows(const PropValue& value) const;
};

class PropertyTable {
 public:
  void add(Property property);
  Property* find(std::uint16_t code);
  const Property* find(std::uint16_t code) const;
  std::vector<std::uint16_t> codes() const;

  // What GetDevicePropDesc and GetDevicePropValue send; nothing for an unknown code.
  std::optional<std::vector<std::uint8_t>> describe(std::uint16_t code) const;
  std::optional<std::vector<std::uint8_t>> encodeValue(std::uint16_t code) const;
  // SetDevicePropValue: decodes `data` by the property's type and sets it when allowed.
  // Returns the PTP response code.
  std::uint16_t setFromClient(std::uint16_t code, const std::vector<std::uint8_t>& data);

  // Called after a value changed (by a client or a test): the personality reacts (events, state).
  void onChange(std::function<void(std::uint16_t code)> listener) { listener_ = std::move(listener); }
  void notifyChanged(std::uint16_t code) const {
    if (listener_) listener_(code);
  }

  std::int64_t integer(std::uint16_t code) const;
  std::string text(std::uint16_t code) const;

 private:
  std::map<std::uint16_t, Property> properties_;
  std::function<void(std::uint16_t)> listener_;
};

// An integer list property in one line.
Property listProperty(std::uint16_t code, std::uint16_t dataType, std::int64_t current,
                      const std::vector<std::int64_t>& values, bool settable = true);
Property textListProperty(std::uint16_t code, const std::string& current, const std::vector<std::string>& values);
Property rangeProperty(std::uint16_t code, std::uint16_t dataType, std::int64_t current, std::int64_t minimum,
                       std::int64_t maximum, std::int64_t step, bool settable);

}  // namespace ptpsim
