// One operation as the core hands it to a handler, and the handler's answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "sim/ptp/Codes.h"
#include "sim/ptp/Objects.h"

namespace ptpsim {

struct Request {
  std::uint16_t code = 0;
  std::uint32_t transactionId = 0;
  std::vector<std::uint32_t> params;
  bool hasData = false;              // the client sent a data phase
  std::vector<std::uint8_t> data;    // what it sent
  std::uint32_t param(std::size_t index) const { return index < params.size() ? params[index] : 0; }
};

// Bytes sent in a data phase: a window into shared bytes, so that an object is never copied.
struct Payload {
  Bytes bytes;
  std::size_t offset = 0;
  std::size_t length = 0;
};

struct Reply {
  std::uint16_t code = rc::OK;
  std::vector<std::uint32_t> params;
  std::optional<Payload> data;

  static Reply ok(std::vector<std::uint32_t> params = {}) { return Reply{rc::OK, std::move(params), std::nullopt}; }
  static Reply error(std::uint16_t code) { return Reply{code, {}, std::nullopt}; }
  static Reply withData(std::vector<std::uint8_t> bytes, std::vector<std::uint32_t> params = {}) {
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    const std::size_t size = shared->size();
    return Reply{rc::OK, std::move(params), Payload{std::move(shared), 0, size}};
  }
  static Reply withBytes(Bytes bytes, std::size_t offset, std::size_t length, std::vector<std::uint32_t> params = {}) {
    return Reply{rc::OK, std::move(params), Payload{std::move(bytes), offset, length}};
  }
};

using Handler = std::function<Reply(const Request&)>;
// Operation code -> handler. What is in the table is what the device info lists.
using OperationTable = std::map<std::uint16_t, Handler>;

}  // namespace ptpsim
