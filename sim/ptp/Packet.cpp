// PTP/IP packet framing and the payloads of the packets a body receives.
#include "sim/ptp/Packet.h"

#include <cstring>

#include "sim/ptp/Wire.h"

namespace ptpsim {

// Cuts the bytes arriving on a connection into packets, decodes their payloads into structs and
// builds the packets that go back. Bytes enter through feed(), next() takes whole packets off the
// front, and the payload of each then suits one of the decoders, which give nothing when it is too
// short. The builders work in the other direction and end in makePacket(), except
// makeDataHeader(), which writes its header itself. In the stream, start_ marks how far buffer_
// has been read, and broken_ stops both feeding and reading once it is set.
void PacketStream::feed(const std::uint8_t* data, std::size_t size) {
  if (broken_) return;
  // Drop what was consumed before growing, so a long session does not keep every packet.
  if (start_ > 0 && start_ == buffer_.size()) {
    // With everything read there are no bytes to move, so the buffer is simply emptied.
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 65536) {
    // Erasing shifts the unread tail to the front, so it waits until more than 64 KiB has been
    // read. With start_ at 70000 and 70010 bytes held, ten bytes move and start_ returns to 0.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + size);
}

// The header is only peeked at: start_ moves once the whole packet is there, so an incomplete one
// is looked at again on the next call. A length of 18 waits for 18 buffered bytes, then gives a
// payload of 10.
std::optional<Packet> PacketStream::next() {
  if (broken_ || buffered() < kPacketHeaderSize) return std::nullopt;
  DataReader header(buffer_.data() + start_, kPacketHeaderSize);
  const std::uint32_t length = header.u32();
  const std::uint32_t type = header.u32();
  // The length counts the header too, so 8 is a valid packet with an empty payload, and anything
  // less would wrap the subtraction below. Checking before waiting for the bytes keeps an absurd
  // length from filling the buffer.
  if (length < kPacketHeaderSize || length > kMaxPacketSize) {
    broken_ = true;
    return std::nullopt;
  }
  if (buffered() < length) return std::nullopt;
  Packet packet;
  packet.type = type;
  const auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + kPacketHeaderSize);
  packet.payload.assign(begin, begin + static_cast<std::ptrdiff_t>(length - kPacketHeaderSize));
  start_ += length;
  return packet;
}

// The shortest payload accepted is 22 bytes: the GUID, an empty name's terminator and the version.
std::optional<InitCommandRequest> decodeInitCommandRequest(const std::vector<std::uint8_t>& payload) {
  // GUID, a zero-terminated UCS-2 name, then the protocol version.
  if (payload.size() < 16 + 2 + 4) return std::nullopt;
  InitCommandRequest request;
  std::memcpy(request.guid, payload.data(), 16);
  std::size_t offset = 16;
  bool terminated = false;
  // Takes whole two-byte units, low byte first. A name that runs to the end without a zero unit
  // leaves terminated false and is refused.
  while (offset + 2 <= payload.size()) {
    const std::uint32_t unit = payload[offset] | (payload[offset + 1] << 8);
    offset += 2;
    if (unit == 0) {
      terminated = true;
      break;
    }
    // Only the low byte of a unit is kept, so 0x0041 and 0x0141 both become 'A'.
    request.hostName.push_back(static_cast<char>(unit & 0xFF));
  }
  // offset never passes the payload's size, so the subtraction cannot wrap.
  if (!terminated || payload.size() - offset < 4) return std::nullopt;
  DataReader version(payload.data() + offset, 4);
  request.version = version.u32();
  return request;
}

std::optional<std::uint32_t> decodeInitEventRequest(const std::vector<std::uint8_t>& payload) {
  if (payload.size() < 4) return std::nullopt;
  DataReader reader(payload);
  return reader.u32();
}

// Ten bytes are the fixed part: 4 for the data phase, 2 for the code, 4 for the transaction.
std::optional<OperationRequest> decodeOperationRequest(const std::vector<std::uint8_t>& payload) {
  // Data phase, code, transaction, then up to five parameters (whole ones only).
  if (payload.size() < 10) return std::nullopt;
  DataReader reader(payload);
  OperationRequest request;
  request.dataPhase = reader.u32();
  request.code = static_cast<std::uint16_t>(reader.u16());
  request.transactionId = reader.u32();
  // A payload of 20 bytes leaves 10 after the fixed part, which gives two parameters and ignores
  // the last two bytes.
  const std::size_t count = std::min<std::size_t>(reader.remaining() / 4, 5);
  for (std::size_t i = 0; i < count; ++i) request.params.push_back(reader.u32());
  return request;
}

// totalLength is what the client announces; it is not compared with anything here.
std::optional<StartData> decodeStartData(const std::vector<std::uint8_t>& payload) {
  if (payload.size() < 12) return std::nullopt;
  DataReader reader(payload);
  StartData start;
  start.transactionId = reader.u32();
  start.totalLength = reader.u64();
  return start;
}

// A payload of exactly four bytes is a valid piece with no data in it.
std::optional<DataPiece> decodeDataPiece(const std::vector<std::uint8_t>& payload) {
  if (payload.size() < 4) return std::nullopt;
  DataReader reader(payload);
  DataPiece piece;
  piece.transactionId = reader.u32();
  piece.bytes.assign(payload.begin() + 4, payload.end());
  return piece;
}

// The length written includes the header, as next() expects: a payload of 10 bytes is sent with
// length 18.
std::vector<std::uint8_t> makePacket(PacketType type, const std::vector<std::uint8_t>& payload) {
  DataWriter writer;
  writer.u32(static_cast<std::uint32_t>(kPacketHeaderSize + payload.size()));
  writer.u32(static_cast<std::uint32_t>(type));
  writer.bytes(payload.data(), payload.size());
  return writer.take();
}

std::vector<std::uint8_t> makeInitCommandAck(std::uint32_t connectionNumber, const std::uint8_t guid[16],
                                             const std::string& name) {
  DataWriter writer;
  writer.u32(connectionNumber);
  writer.bytes(guid, 16);
  // The cast keeps a byte above 0x7F from being sign-extended: 0xE9 goes out as 0x00E9, not
  // 0xFFE9.
  for (char c : name) writer.u16(static_cast<unsigned char>(c));
  writer.u16(0);
  writer.u32(0x00010000);  // protocol version 1.0
  return makePacket(PacketType::initCommandAck, writer.data());
}

namespace {
// Responses and events share this layout. No parameter count is written; the receiver has to work
// it out from the packet's length.
std::vector<std::uint8_t> codeTransactionParams(std::uint16_t code, std::uint32_t transactionId,
                                                const std::vector<std::uint32_t>& params) {
  DataWriter writer;
  writer.u16(code);
  writer.u32(transactionId);
  for (std::uint32_t param : params) writer.u32(param);
  return writer.take();
}
}  // namespace

std::vector<std::uint8_t> makeResponse(std::uint16_t code, std::uint32_t transactionId,
                                       const std::vector<std::uint32_t>& params) {
  return makePacket(PacketType::operationResponse, codeTransactionParams(code, transactionId, params));
}

std::vector<std::uint8_t> makeEvent(std::uint16_t code, std::uint32_t transactionId,
                                    const std::vector<std::uint32_t>& params) {
  return makePacket(PacketType::event, codeTransactionParams(code, transactionId, params));
}

std::vector<std::uint8_t> makeStartData(std::uint32_t transactionId, std::uint64_t totalLength) {
  DataWriter writer;
  writer.u32(transactionId);
  writer.u64(totalLength);
  return makePacket(PacketType::startData, writer.data());
}

std::vector<std::uint8_t> makeDataHeader(PacketType type, std::uint32_t transactionId, std::size_t size) {
  DataWriter writer;
  // The transaction id counts towards the length as well, so 100 data bytes give 8 + 4 + 100 =
  // 112. The caller must then send exactly `size` bytes, or the receiver loses the packet
  // boundaries.
  writer.u32(static_cast<std::uint32_t>(kPacketHeaderSize + 4 + size));
  writer.u32(static_cast<std::uint32_t>(type));
  writer.u32(transactionId);
  return writer.take();
}

}  // namespace ptpsim
