// The PTP body's reading of what a client sends: the byte stream cut into PTP/IP packets, each
// payload decoded by its type, and a data phase's bytes decoded as a property value of every
// data type, as SetDevicePropValue decodes them.
//
// Input: one byte, the size of the pieces the stream arrives in (0 means 1), then the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/WorkDirectory.h"
#include "sim/ptp/Codes.h"
#include "sim/ptp/Packet.h"
#include "sim/ptp/Properties.h"

namespace {

// One property of each data type, with lists and ranges, as a personality has them.
ptpsim::PropertyTable makeTable() {
  using namespace ptpsim;
  PropertyTable table;
  table.add(listProperty(0x5001, dt::INT8, 0, {-1, 0, 1}));
  table.add(rangeProperty(0x5002, dt::UINT8, 1, 0, 100, 1, true));
  table.add(listProperty(0x5003, dt::INT16, 0, {-300, 0, 300}));
  table.add(listProperty(0x5004, dt::UINT16, 200, {100, 200, 400}));
  table.add(rangeProperty(0x5005, dt::INT32, 0, -1000, 1000, 10, true));
  table.add(rangeProperty(0x5006, dt::UINT32, 0, 0, 0xFFFFFFFF, 1, true));
  table.add(rangeProperty(0x5007, dt::INT64, 0, -5, 5, 1, true));
  table.add(rangeProperty(0x5008, dt::UINT64, 0, 0, 1 << 20, 2, true));
  table.add(textListProperty(0x5009, "a", {"a", "bb", "3008x2000"}));
  table.add(rangeProperty(0x500A, dt::UINT8, 0, 0, 1, 1, false));
  return table;
}

void decode(const ptpsim::Packet& packet, ptpsim::PropertyTable& table) {
  using ptpsim::PacketType;
  switch (static_cast<PacketType>(packet.type)) {
    case PacketType::initCommandRequest:
      if (auto request = ptpsim::decodeInitCommandRequest(packet.payload)) {
        fuzz::expect(request->hostName.size() * 2 + 16 + 2 + 4 <= packet.payload.size(), "name longer than the packet");
      }
      break;
    case PacketType::initEventRequest: ptpsim::decodeInitEventRequest(packet.payload); break;
    case PacketType::operationRequest:
      if (auto request = ptpsim::decodeOperationRequest(packet.payload)) {
        fuzz::expect(request->params.size() <= 5, "more than five parameters");
      }
      break;
    case PacketType::startData: ptpsim::decodeStartData(packet.payload); break;
    case PacketType::data:
    case PacketType::endData:
      if (auto piece = ptpsim::decodeDataPiece(packet.payload)) {
        fuzz::expect(piece->bytes.size() + 4 == packet.payload.size(), "data piece of the wrong length");
        for (std::uint16_t code = 0x5001; code <= 0x500A; ++code) {
          const ptpsim::Property before = *table.find(code);
          const std::uint16_t answer = table.setFromClient(code, piece->bytes);
          const ptpsim::Property* after = table.find(code);
          if (answer == ptpsim::rc::OK) {
            fuzz::expect(after->allows(after->current), "a value outside the list was taken");
          } else {
            fuzz::expect(after->current == before.current, "a refused value changed the property");
          }
        }
      }
      break;
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  std::size_t piece = input.take<std::uint8_t>();
  if (piece == 0) piece = 1;
  const std::size_t start = size > 0 ? 1 : 0;
  ptpsim::PropertyTable table = makeTable();
  ptpsim::PacketStream stream;
  for (std::size_t offset = start; offset < size; offset += piece) {
    const std::size_t length = std::min(piece, size - offset);
    stream.feed(data + offset, length);
    while (auto packet = stream.next()) {
      fuzz::expect(packet->payload.size() + ptpsim::kPacketHeaderSize <= ptpsim::kMaxPacketSize, "packet too long");
      decode(*packet, table);
    }
    fuzz::expect(!stream.broken() || !stream.next(), "a packet after the stream broke");
  }
  return 0;
}
